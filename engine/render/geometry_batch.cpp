/*
 * Queues SDL vertices and indices in two arrays and draws them with alpha blending in flush(),
 * which use() calls before it takes another texture. Submission order is kept, so later shapes
 * cover earlier ones; renderer state that queued shapes rely on must not change before a flush.
 */
#include "engine/render/geometry_batch.h"

namespace pz {

SDL_Vertex makeVertex(Vec2 position, Color color, Vec2 uv) {
  const Color32 c = Color32::fromColor(color);
  return SDL_Vertex{{position.x, position.y}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
}

void GeometryBatch::use(SDL_Texture* texture) {
  if (texture != texture_) {
    flush();
    texture_ = texture;
  }
}

void GeometryBatch::quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]) {
  use(texture);
  // Read after use(), which may have emptied the array; the indices count from this shape's first
  // vertex.
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void GeometryBatch::triangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count) {
  use(texture);
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  for (std::size_t i = 0; i < count; ++i) indices_.push_back(base + static_cast<int>(i));
}

void GeometryBatch::mesh(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                         const std::vector<int>& indices) {
  use(texture);
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (int i : indices) indices_.push_back(base + i);
}

void GeometryBatch::flush() {
  if (!indices_.empty() && renderer_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }
  // Cleared even without a renderer, so the arrays do not grow.
  vertices_.clear();
  indices_.clear();
}

}  // namespace pz
