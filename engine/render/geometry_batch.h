#pragma once
// GeometryBatch (internal): collects triangles that share a texture and sends them to
// SDL_RenderGeometry in one call, flushing whenever the texture changes.

#include <SDL.h>

#include <vector>

#include "engine/core/math.h"

namespace pz {

/// An SDL vertex from a position in pixels, a colour and texture coordinates.
SDL_Vertex makeVertex(Vec2 position, Color color, Vec2 uv = {});

class GeometryBatch {
 public:
  explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~GeometryBatch() { flush(); }
  GeometryBatch(const GeometryBatch&) = delete;
  GeometryBatch& operator=(const GeometryBatch&) = delete;

  /// A quad of corners in order around it (two triangles 0-1-2 and 0-2-3).
  void quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);
  /// Triangles of three vertices each.
  void triangles(SDL_Texture* texture, const SDL_Vertex* vertices, std::size_t count);
  /// A strip of indexed triangles: vertices with their own index list.
  void mesh(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
  /// Draws what is collected.
  void flush();

 private:
  void use(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace pz
