// Helpers for renderer tests: a headless engine with a main camera and quick ways to make meshes and
// renderers.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace render_test {

// A triangle of about one unit around the origin, all in `color`.
std::shared_ptr<engine::Mesh> Triangle(engine::Color color = engine::Color::White());
// A grid mesh with more vertices than a batch takes.
std::shared_ptr<engine::Mesh> BigGrid();
std::shared_ptr<engine::Material> TestMaterial(std::string name = "Test", int queue = -1);

// Camera "Main Camera" at (0, 0, -10) looking along +z, tagged MainCamera; screen 1080 x 1920.
engine::Camera& AddMainCamera(engine::Engine& engine);
engine::MeshRenderer& AddRenderer(engine::Engine& engine, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material, glm::vec3 position,
                                  engine::Transform* parent = nullptr);

}  // namespace render_test
