/*
 * Finds a named pair of vertex and fragment sources on disk, reads the render state written in
 * their comments, and turns them into a GL program when first bound. Find fills a process-wide
 * cache, so later lookups of a name share one Shader until ClearCache. Constructing a Shader needs
 * no GL context; Bind builds the program on demand, and builds it again when the current context
 * is a different one. Uniform locations belong to the built program, so Bind must succeed before
 * they are of use.
 */
#include "engine/render/shader.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/file_io.h"
#include "engine/io/install_layout.h"
#include "engine/log/log.h"
#include "engine/render/gl_context.h"

namespace engine {

namespace {

struct ShaderCache {
  std::vector<std::string> userPaths;
  std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
};

ShaderCache& Cache() {
  static ShaderCache cache;
  return cache;
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  const Result<std::vector<uint8_t>> read = ReadWholeFile(path);  // a folder or a pipe in place of a shader is refused
  if (!read.Ok()) return false;
  out = std::string(BytesAsText(*read));
  return true;
}

std::string ExecutableDir() {
  // SDL's path ends with a separator, which is why callers append folder names directly. The
  // string is SDL's allocation and is copied before being freed.
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string dir = base;
  SDL_free(base);
  return dir;
}

// Returns 0 on failure, which GL never uses as the name of a real shader object. The log is cut to
// fit the buffer.
uint32_t CompileStage(GLenum type, const std::string& source, const std::string& shaderName, std::string_view stage) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
    Log::Errorf("Shader '{}': the {} stage did not compile: {}", shaderName, stage, info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Reads lines such as "// @queue 3000", which sets state.queue to 3000. Keys that don't appear
// leave the state as it was, while an unknown or missing value picks the last alternative of its
// key, and a queue that is not a number becomes 0. Splitting on whitespace also drops the carriage
// return of Windows line endings.
void ParseShaderDirectives(std::string_view source, ShaderState& state) {
  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    const size_t at = line.find("// @");
    if (at == std::string_view::npos) continue;
    std::istringstream words{std::string(line.substr(at + 4))};
    std::string key, value;
    words >> key >> value;
    if (key == "queue") {
      state.queue = std::atoi(value.c_str());
    } else if (key == "blend") {
      state.blend = value == "alpha" ? BlendMode::Alpha : value == "additive" ? BlendMode::Additive : BlendMode::Off;
    } else if (key == "zwrite") {
      state.depthWrite = value != "off";
    } else if (key == "ztest") {
      state.depthTest = value == "always" ? DepthTest::Always
                        : value == "less" ? DepthTest::Less
                                          : DepthTest::LessEqual;
    } else if (key == "cull") {
      state.cull = value == "back" ? CullMode::Back : value == "front" ? CullMode::Front : CullMode::Off;
    }
  }
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)), vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {
  ParseShaderDirectives(vertexSource_, state_);
  // Parsed second, so a directive in the fragment source overrides the same one in the vertex
  // source.
  ParseShaderDirectives(fragmentSource_, state_);
  // A plain text search: a mention of u_Time in a comment counts too.
  readsTime_ = vertexSource_.find("u_Time") != std::string::npos || fragmentSource_.find("u_Time") != std::string::npos;
}

Shader::~Shader() { gl::ReleaseProgram(program_, context_); }

void Shader::SetSearchPaths(std::vector<std::string> paths) { Cache().userPaths = std::move(paths); }

// Order is priority, since Find takes the first folder that holds both files: set paths, then the
// environment variable, then folders relative to the executable.
std::vector<std::string> Shader::SearchPaths() {
  std::vector<std::string> paths = Cache().userPaths;
  if (const char* env = std::getenv("PRISMORA_SHADER_DIR"); env && *env) paths.emplace_back(env);
  const std::string exe = ExecutableDir();
  if (!exe.empty()) {
    paths.push_back(exe + "shaders");
    paths.push_back(exe + "../assets/shaders");
    paths.push_back(exe + "../../assets/shaders");
    paths.push_back(exe + std::string(InstalledDataFolder()) + "/shaders");
  }
  return paths;
}

// Drops only the cache's references; a Shader still held elsewhere lives on, and the next Find
// loads a separate one.
void Shader::ClearCache() { Cache().shaders.clear(); }

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  ShaderCache& cache = Cache();
  const std::string key(name);
  if (auto it = cache.shaders.find(key); it != cache.shaders.end()) return it->second;
  for (const std::string& dir : SearchPaths()) {
    std::string vertex, fragment;
    const std::filesystem::path base = std::filesystem::path(dir) / key;
    // The extension is appended, not replaced, so a dot in the name survives. A folder with only
    // one of the two files is passed over.
    if (ReadFile(base.string() + ".vert", vertex) && ReadFile(base.string() + ".frag", fragment)) {
      auto shader = std::make_shared<Shader>(key, std::move(vertex), std::move(fragment));
      cache.shaders.emplace(key, shader);
      return shader;
    }
  }
  // A miss is not cached, so each further call searches the folders and logs again.
  Log::Errorf("Shader '{}' not found in the shader folders", key);
  return nullptr;
}

bool Shader::Bind() {
  // One failed build is final for this object, which keeps a broken shader from compiling and
  // logging on every bind.
  if (failed_ || !gl::HasContext()) return false;
  if (program_ == 0 || context_ != gl::CurrentContext()) {
    // The old program name means nothing in the new context, so it is forgotten, not deleted,
    // along with its uniform locations.
    program_ = 0;
    uniforms_.clear();
    if (!Build()) return false;
  }
  glUseProgram(program_);
  return true;
}

bool Shader::Build() {
  const uint32_t vs = CompileStage(GL_VERTEX_SHADER, vertexSource_, name_, "vertex");
  const uint32_t fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource_, name_, "fragment") : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    failed_ = true;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Attribute locations take effect only at link time, so these calls must precede glLinkProgram.
  glBindAttribLocation(program, 0, "a_Position");
  glBindAttribLocation(program, 1, "a_Color");
  glBindAttribLocation(program, 2, "a_UV");
  glLinkProgram(program);
  // The linked program no longer needs the stages; GL frees them once the program they are
  // attached to is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(program, sizeof(info), nullptr, info);
    Log::Errorf("Shader '{}' did not link: {}", name_, info);
    glDeleteProgram(program);
    failed_ = true;
    return false;
  }
  program_ = program;
  context_ = gl::CurrentContext();
  return true;
}

int32_t Shader::UniformLocation(const std::string& name) {
  if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
  const int32_t location = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
  // A location of -1 is stored too, so an absent uniform is asked for once. Any -1 stored before
  // the program exists is cleared when Bind builds it.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine
