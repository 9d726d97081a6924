#pragma once
// GpuTextures (internal): the uploaded copies of textures. Small textures share big atlas pages (one
// set of pages per filter mode), so sprites of many pictures draw in one call; a texture too big
// for a page gets a GL texture of its own. Each page keeps a white block at its corner, so plain
// colour draws in the same call as the pictures around them.
//
// A texture is uploaded when first drawn and again when its pixels change (Texture::version). When
// every page of a filter is full, the oldest page is emptied and reused: what it held is uploaded
// again when next drawn. Emptying calls the beforeReuse hook first, so quads still waiting in a
// batch are drawn from the old pixels; any change of the GPU's pictures (a page made, emptied or
// written, a texture of its own made) calls the beforeUpload hook before it.

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"

namespace pz {

class Log;

/// Where a texture is on the GPU: a GL texture and its rectangle there, in texture coordinates.
struct GpuImage {
  unsigned id = 0;
  float u0 = 0, v0 = 0, su = 1, sv = 1;  ///< a coordinate (u, v) of the texture is (u0 + u su, v0 + v sv)
  bool opaque = false;                   ///< every pixel has full alpha
  bool cutOut = false;                   ///< point sampled, every pixel's alpha 0 or full
  bool valid() const { return id != 0; }
  Vec2 map(Vec2 uv) const { return {u0 + uv.x * su, v0 + uv.y * sv}; }
};

class GpuTextures {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kPagesPerFilter = 4;
  static constexpr int kPadding = 1;  ///< edge pixels repeated around each texture in a page

  explicit GpuTextures(Log& log);  // the GL context must be current
  ~GpuTextures();
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;

  /// The texture on the GPU, uploaded or refreshed as needed; invalid (with one error line) when
  /// it cannot be uploaded.
  GpuImage image(Texture& texture, const std::function<void()>& beforeReuse);
  /// A white texel in the GL texture id when it is a page; nothing otherwise.
  bool whiteIn(unsigned id, Vec2& uv) const;
  /// Some page's id and its white texel, for plain colour when no page is in use yet.
  unsigned anyPage(Vec2& uv);
  /// Frees GL textures of textures that have gone; call with the context current.
  void collect();
  void setBeforeUpload(std::function<void()> hook) { beforeUpload_ = std::move(hook); }
  /// A number that rises whenever texels of the GL texture id (a page or a texture's own) are
  /// written; 0 for one never written. What was drawn from it stays good while it is the same.
  std::uint64_t lastWriteTo(unsigned id) const {
    const auto it = writes_.find(id);
    return it == writes_.end() ? 0 : it->second;
  }

 private:
  struct Shared;
  struct Entry;
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    unsigned id = 0;
    std::uint32_t generation = 0;
    std::vector<Shelf> shelves;
    int bottom = 0;
  };
  using Pages = std::vector<Page>;

  bool place(Page& page, int w, int h, int& x, int& y);
  void resetPage(Page& page);
  Page& newPage(FilterMode filter);
  bool toPage(Texture& texture, Entry& entry, const std::function<void()>& beforeReuse);
  bool toOwnTexture(Texture& texture, Entry& entry);
  void upload(Texture& texture, Entry& entry);
  GpuImage imageOf(const Texture& texture, const Entry& entry) const;
  void wrote(unsigned id) { writes_[id] = ++writeCount_; }

  Log& log_;
  std::shared_ptr<Shared> shared_;
  std::array<Pages, 2> pages_;  // by FilterMode
  std::array<int, 2> nextReuse_{0, 0};
  int maxSize_ = 0;
  std::vector<Color32> scratch_;
  std::function<void()> beforeUpload_;
  std::unordered_map<unsigned, std::uint64_t> writes_;  // by GL texture: the count when last written
  std::uint64_t writeCount_ = 0;
};

}  // namespace pz
