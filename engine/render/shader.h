// Shader: a GLSL ES 3.00 program (vertex + fragment stage) with the render state it draws with.
//
// Shaders are files: `<name>.vert` and `<name>.frag` in one of the shader folders. `Shader::Find(name)`
// loads and caches them by name; the folders searched, in order, are those given to `SetSearchPaths`, then
// $PRISMORA_SHADER_DIR, then `shaders/` next to the executable, then `assets/shaders/` one and two
// folders above the executable (a build folder inside the source tree) and the installed copy's shaders/
// (engine/io/install_layout.h).
// The build copies assets/shaders next to the game binary.
//
// The stages see these inputs, set by the renderer:
//   layout(location = 0) in vec3 a_Position;  // world space when batched, else object space
//   layout(location = 1) in vec4 a_Color;     // vertex colour (white when the mesh has none)
//   layout(location = 2) in vec2 a_UV;
//   uniform mat4 u_ViewProj;  uniform mat4 u_Model;  // u_Model is the identity for batched draws
//   uniform float u_Time;     // scene time in seconds (the clock effects compare "_StartTime" with)
// and every material property under its own name ("_IsGreyScale" is `uniform float _IsGreyScale;`).
//
// Render state comes from directive lines in either file, `// @key value`:
//   @queue N (2000 opaque by default, 3000 and above drawn back to front), @blend off|alpha|additive,
//   @zwrite on|off, @ztest lequal|less|always, @cull off|back|front.
// A shader that does not compile or link logs an error once; renderers using it are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class BlendMode { Off, Alpha, Additive };
enum class DepthTest { LessEqual, Less, Always };
enum class CullMode { Off, Back, Front };

struct ShaderState {
  int queue = 2000;
  BlendMode blend = BlendMode::Off;
  bool depthWrite = true;
  DepthTest depthTest = DepthTest::LessEqual;
  CullMode cull = CullMode::Off;
};

class Shader {
 public:
  Shader(std::string name, std::string vertexSource, std::string fragmentSource);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // The cached shader of that name, loaded from the shader folders on first use; null (and an error
  // logged) when its files are not found.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Folders searched before the default ones (see the header comment).
  static void SetSearchPaths(std::vector<std::string> paths);
  // The folders Find would search, in order.
  static std::vector<std::string> SearchPaths();
  // Forgets the cache (tests).
  static void ClearCache();

  const std::string& GetName() const { return name_; }
  const ShaderState& State() const { return state_; }
  const std::string& VertexSource() const { return vertexSource_; }
  const std::string& FragmentSource() const { return fragmentSource_; }
  // Whether either source names u_Time: what it draws may change as the scene's time goes on.
  bool ReadsTime() const { return readsTime_; }

  // ---- GPU side (renderer only; needs a current GL context) ----
  // Compiles and links on first use. Returns false when the program is unusable.
  bool Bind();
  // Uniform location by name, cached; -1 when the program has no such active uniform.
  int32_t UniformLocation(const std::string& name);
  // True once compiling or linking failed (it is not tried again).
  bool HasFailed() const { return failed_; }

 private:
  bool Build();

  std::string name_;
  std::string vertexSource_;
  std::string fragmentSource_;
  ShaderState state_;
  uint32_t program_ = 0;
  uint64_t context_ = 0;
  bool failed_ = false;
  bool readsTime_ = false;
  std::unordered_map<std::string, int32_t> uniforms_;
};

using ShaderPtr = std::shared_ptr<Shader>;

// Parses the `// @key value` directives of a shader source into `state` (unknown keys are ignored).
void ParseShaderDirectives(std::string_view source, ShaderState& state);

}  // namespace engine
