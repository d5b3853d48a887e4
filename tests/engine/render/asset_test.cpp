// Meshes, materials, shaders, colours and PNG encoding: the renderer's assets on their own.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "render_support.h"

namespace {

// A refused array leaves the mesh as it was and logs one entry, so three bad calls give three
// entries; an accepted array raises Version.
TEST(Mesh, BoundsFollowVerticesAndBadArraysAreRefused) {
  engine::Mesh mesh("m");
  mesh.SetVertices({{-1, 0, 2}, {3, 4, 2}, {0, -2, 6}});
  EXPECT_EQ(mesh.GetBounds(), engine::Bounds::FromMinMax({-1, -2, 2}, {3, 4, 6}));
  engine::LogCapture log;
  // With three vertices the valid indices are 0 to 2, so 3 is out of range. The next call has two
  // indices, not a whole triangle, and the last has one colour for three vertices.
  mesh.SetTriangles({0, 1, 3});
  mesh.SetTriangles({0, 1});
  mesh.SetColors({engine::Color::Red()});
  EXPECT_TRUE(mesh.Triangles().empty());
  EXPECT_TRUE(mesh.Colors().empty());
  EXPECT_EQ(log.Entries().size(), 3u);
  const uint64_t version = mesh.Version();
  mesh.SetTriangles({0, 1, 2});
  EXPECT_GT(mesh.Version(), version);
  // Fewer vertices drop what no longer fits.
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}});
  // Index 2 has no vertex once two are left, so the whole triangle list goes.
  EXPECT_TRUE(mesh.Triangles().empty());
}

TEST(Bounds, TransformedBoxHoldsTheTurnedCorners) {
  // Centre and half sizes. A quarter turn about z takes the centre from (1, 0, 0) to (0, 1, 0) and
  // swaps the x and y half sizes, 1 and 2; the move then adds 10 to z.
  const engine::Bounds box{{1, 0, 0}, {1, 2, 0.5f}};
  // The right-hand factor applies first: the box turns about the origin and is then moved.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10)) * glm::mat4_cast(engine::Euler(0, 0, 90));
  const engine::Bounds out = box.Transformed(m);
  EXPECT_NEAR(out.center.x, 0.0f, 1e-5f);
  EXPECT_NEAR(out.center.y, 1.0f, 1e-5f);
  EXPECT_NEAR(out.center.z, 10.0f, 1e-5f);
  EXPECT_NEAR(out.extents.x, 2.0f, 1e-5f);
  EXPECT_NEAR(out.extents.y, 1.0f, 1e-5f);
  EXPECT_NEAR(out.extents.z, 0.5f, 1e-5f);
}

TEST(Material, TypedPropertiesAndIndependentCopies) {
  auto material = render_test::TestMaterial("Pieces");
  material->SetFloat("_IsGreyScale", 1.0f);
  material->SetColor("_HightlightColor", {1, 0.5f, 0, 1});
  material->SetVector("_Origin", {1, 2, 3, 4});
  EXPECT_FLOAT_EQ(material->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_EQ(material->GetColor("_HightlightColor"), (engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(material->GetVector("_Origin"), glm::vec4(1, 2, 3, 4));
  // A missing name reads as zero and is not created, so HasProperty is the way to tell it from a
  // stored zero.
  EXPECT_FLOAT_EQ(material->GetFloat("_Missing"), 0.0f);
  EXPECT_FALSE(material->HasProperty("_Missing"));

  engine::Material copy(*material);
  copy.SetFloat("_IsGreyScale", 0.0f);
  EXPECT_FLOAT_EQ(material->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_NE(copy.Id(), material->Id());
  EXPECT_EQ(copy.GetName(), "Pieces (Instance)");
  // Setting a name again with another type replaces it.
  material->SetColor("_IsGreyScale", engine::Color::White());
  // The name now holds a colour, so the float getter falls back to 0. The count stays at three
  // because the entry was replaced, not added.
  EXPECT_FLOAT_EQ(material->GetFloat("_IsGreyScale"), 0.0f);
  EXPECT_EQ(material->Properties().size(), 3u);
}

TEST(Material, RendererInstanceLeavesTheSharedMaterialAlone) {
  engine::Engine engine;
  auto shared = render_test::TestMaterial("Shared");
  auto& a = render_test::AddRenderer(engine, "A", render_test::Triangle(), shared, {0, 0, 0});
  auto& b = render_test::AddRenderer(engine, "B", render_test::Triangle(), shared, {0, 0, 0});
  shared->SetFloat("_StartTime", 2.0f);
  EXPECT_FLOAT_EQ(b.SharedMaterial()->GetFloat("_StartTime"), 2.0f);
  // GetMaterial gives the renderer a private copy on the first call and returns that same copy
  // afterwards, while SharedMaterial hands out the shared object.
  const std::shared_ptr<engine::Material> own = a.GetMaterial();
  EXPECT_EQ(a.GetMaterial(), own) << "made once";
  own->SetFloat("_StartTime", 7.0f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_StartTime"), 2.0f);
  EXPECT_EQ(b.SharedMaterial(), shared);
}

TEST(Shader, DirectivesSetTheRenderState) {
  engine::ShaderState state;
  engine::ParseShaderDirectives("// @queue 3000\n  // @blend alpha\n// @zwrite off\n// @cull back\n// @ztest always\n",
                                state);
  EXPECT_EQ(state.queue, 3000);
  EXPECT_EQ(state.blend, engine::BlendMode::Alpha);
  EXPECT_FALSE(state.depthWrite);
  EXPECT_EQ(state.cull, engine::CullMode::Back);
  EXPECT_EQ(state.depthTest, engine::DepthTest::Always);
  engine::ShaderState defaults;
  engine::ParseShaderDirectives("void main() {}\n// @unknown 1\n", defaults);
  EXPECT_EQ(defaults.queue, 2000);
  EXPECT_TRUE(defaults.depthWrite);
}

TEST(Shader, FindLoadsShippedFilesByNameAndCaches) {
  // Cache and search paths are static and outlive a test: the cache is emptied so the first Find
  // has to load from the folder given here, and the paths are emptied again at the end.
  engine::Shader::ClearCache();
  engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
  std::shared_ptr<engine::Shader> shader = engine::Shader::Find("unlit_texture");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->State().queue, 3000);
  EXPECT_NE(shader->VertexSource().find("#version 300 es"), std::string::npos);
  EXPECT_EQ(engine::Shader::Find("unlit_texture"), shader);
  engine::LogCapture log;
  EXPECT_EQ(engine::Shader::Find("no_such_shader"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Shader 'no_such_shader' not found in the shader folders"));
  engine::Shader::SetSearchPaths({});
}

struct HtmlCase {
  const char* text;
  std::optional<engine::Color32> expected;
};

TEST(Color, ParsesHtmlNotation) {
  // Short forms double each digit: in #F80, F becomes 0xFF = 255, 8 becomes 0x88 = 136 and 0 stays
  // 0. A fourth digit or fourth pair is alpha, which is 255 when left out.
  const HtmlCase cases[] = {
      {"#FF0000", engine::Color32{255, 0, 0, 255}},
      {"#0000ff", engine::Color32{0, 0, 255, 255}},
      {"#12345678", engine::Color32{0x12, 0x34, 0x56, 0x78}},
      {"#F80", engine::Color32{255, 136, 0, 255}},
      {"#F808", engine::Color32{255, 136, 0, 136}},
      {"white", engine::Color32{255, 255, 255, 255}},
      {"RED", engine::Color32{255, 0, 0, 255}},
      {"", std::nullopt},
      {"FF0000", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#12345", std::nullopt},
  };
  for (const HtmlCase& c : cases) {
    const std::optional<engine::Color> parsed = engine::ParseHtmlColor(c.text);
    // Stops the test on a mismatch, since the comparison below reads both optionals.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->ToColor32(), *c.expected) << c.text;
    }
  }
}

TEST(Png, EncodesBottomUpPixelsAsATopDownImage) {
  // SetPixel counts y from the bottom and PNG rows run from the top, so in this two-row image the
  // pixel set at (0, 0) is found at (0, 1), and (3, 1) at (3, 0).
  engine::Texture2D texture(4, 2, engine::TextureFormat::RGB24);
  texture.SetPixel(0, 0, {255, 0, 0, 255});  // bottom-left
  texture.SetPixel(3, 1, {0, 0, 255, 255});  // top-right
  const std::vector<uint8_t> png = texture.EncodeToPNG();
  int w = 0, h = 0, n = 0;
  // The last argument asks for three output channels, while n reports what the file holds; n == 3
  // therefore shows that no alpha was written.
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(n, 3);
  const auto at = [&](int x, int y) { return pixels + (y * w + x) * 3; };  // y from the top
  EXPECT_EQ(at(0, 1)[0], 255);
  EXPECT_EQ(at(3, 0)[2], 255);
  EXPECT_EQ(at(0, 0)[0], 0);
  stbi_image_free(pixels);
}

}  // namespace
