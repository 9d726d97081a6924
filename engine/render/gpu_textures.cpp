/*
 * Keeps pictures on the GPU: small ones share atlas pages, one set of pages per filter mode, and
 * larger ones get a GL texture of their own. Each picture carries a cache entry saying where its
 * pixels went and which version of them, and asking for its image checks that entry, places the
 * picture again if its slot is gone, and uploads only when the version differs. Emptying a page
 * raises its generation, which makes every entry placed in it stale without visiting them. GL
 * names of discarded textures wait in a shared list until they are collected. The calls here need
 * the GL context to be current, and they change the bound 2D texture.
 */
#include "engine/render/gpu_textures.h"

#include <algorithm>
#include <string>

#include "engine/platform/log.h"
#include "engine/render/gl.h"

namespace pz {

namespace {

constexpr int kWhiteBlock = 4;

GLint glFilter(FilterMode f) { return f == FilterMode::Point ? GL_NEAREST : GL_LINEAR; }

// With null pixels the storage is allocated but its contents are undefined until something is
// uploaded. Clamping to the edge keeps filtering at one border from picking up the opposite one.
unsigned makeTexture(int w, int h, FilterMode filter, const void* pixels) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return id;
}

}  // namespace

/// Outlives the cache only through weak pointers: textures that go later hand their GL names to it.
struct GpuTextures::Shared {
  std::vector<unsigned> graveyard;
};

/// What Texture::gpuCache holds: where the pixels went and which version of them.
struct GpuTextures::Entry {
  // An entry has either its own texture or a page slot. The page index counts within the pages of
  // filter, so the two must be read together, and the slot is valid only while generation equals
  // the page's.
  const GpuTextures* owner = nullptr;
  std::weak_ptr<Shared> life;
  unsigned own = 0;  // a GL texture of its own, or 0 when in a page
  FilterMode filter = FilterMode::Point;
  int page = -1;
  std::uint32_t generation = 0;
  int x = 0, y = 0;  // the slot's corner in the page, padding included
  std::uint32_t version = 0;
  bool failed = false;
  bool opaque = false;
  bool cutOut = false;
  Entry() = default;
  // A copy would put the same GL name in the graveyard twice.
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    if (own)
      if (auto shared = life.lock()) shared->graveyard.push_back(own);
  }
};

GpuTextures::GpuTextures(Log& log) : log_(log), shared_(std::make_shared<Shared>()) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  // If the query leaves 0, the page size stands in as the limit.
  maxSize_ = max > 0 ? max : kPageSize;
}

GpuTextures::~GpuTextures() {
  // Names still waiting are deleted first, then the pages, which no entry owns.
  collect();
  for (auto& pages : pages_)
    for (Page& p : pages) glDeleteTextures(1, &p.id);
}

void GpuTextures::collect() {
  if (shared_->graveyard.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(shared_->graveyard.size()), shared_->graveyard.data());
  shared_->graveyard.clear();
}

// Finds a w by h slot in the page, padding included, and sets x and y to its corner. Slots are
// never freed singly; space comes back only when the whole page is reset.
bool GpuTextures::place(Page& page, int w, int h, int& x, int& y) {
  // A shelf as tall as the texture, or not much taller, so short strips do not waste tall rows.
  for (Shelf& s : page.shelves) {
    // A shelf takes pictures from half its height up to its full height: one 40 tall accepts
    // heights 20 to 40, while a height of 12 opens a shelf of its own.
    if (h <= s.height && h * 2 >= s.height && s.x + w <= kPageSize) {
      x = s.x;
      y = s.y;
      s.x += w;
      return true;
    }
  }
  if (page.bottom + h > kPageSize || w > kPageSize) return false;
  page.shelves.push_back({page.bottom, h, w});
  x = 0;
  y = page.bottom;
  page.bottom += h;
  return true;
}

void GpuTextures::resetPage(Page& page) {
  // Entries that remember the old generation no longer match, so their pictures are placed and
  // uploaded again when next asked for.
  ++page.generation;
  wrote(page.id);
  page.shelves.clear();
  page.bottom = 0;
  int x = 0, y = 0;
  // On an empty page the first slot is the corner (0, 0), and whiteIn() relies on the white block
  // being there.
  place(page, kWhiteBlock, kWhiteBlock, x, y);
  const std::vector<Color32> white(kWhiteBlock * kWhiteBlock, Color32{255, 255, 255, 255});
  glBindTexture(GL_TEXTURE_2D, page.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
}

GpuTextures::Page& GpuTextures::newPage(FilterMode filter) {
  Pages& pages = pages_[static_cast<int>(filter)];
  Page& page = pages.emplace_back();
  page.id = makeTexture(kPageSize, kPageSize, filter, nullptr);
  resetPage(page);
  return page;
}

bool GpuTextures::whiteIn(unsigned id, Vec2& uv) const {
  for (const auto& pages : pages_)
    for (const Page& p : pages)
      if (p.id == id) {
        // The middle of the white block, 2 pixels in from each edge of its 4, so that even linear
        // filtering reads only white. Untextured shapes can thus be drawn from the page already in
        // use.
        uv = {kWhiteBlock * 0.5f / kPageSize, kWhiteBlock * 0.5f / kPageSize};
        return true;
      }
  return false;
}

unsigned GpuTextures::anyPage(Vec2& uv) {
  Pages& pages = pages_[static_cast<int>(FilterMode::Point)];
  // A new page is written to at once with its white block, so the hook runs first, as before a
  // picture's upload.
  if (pages.empty() && beforeUpload_) beforeUpload_();
  const unsigned id = pages.empty() ? newPage(FilterMode::Point).id : pages.front().id;
  whiteIn(id, uv);
  return id;
}

// Gives the picture a slot in the first page of its filter with room, then in a new page while the
// limit allows, then in a page emptied for it. Only the place is settled here; the pixels follow
// in upload().
bool GpuTextures::toPage(Texture& texture, Entry& entry, const std::function<void()>& beforeReuse) {
  const int w = texture.width() + 2 * kPadding, h = texture.height() + 2 * kPadding;
  const int f = static_cast<int>(texture.filter);
  Pages& pages = pages_[f];
  auto into = [&](int index) {
    if (!place(pages[index], w, h, entry.x, entry.y)) return false;
    entry.page = index;
    entry.generation = pages[index].generation;
    return true;
  };
  for (int i = 0; i < static_cast<int>(pages.size()); ++i)
    if (into(i)) return true;
  if (static_cast<int>(pages.size()) < kPagesPerFilter) {
    newPage(texture.filter);
    return into(static_cast<int>(pages.size()) - 1);
  }
  // Every page is full: empty the one filled longest ago (its textures upload again when drawn).
  if (beforeReuse) beforeReuse();
  // Pages are reused in turn: with three of them the order is 0, 1, 2, 0. The caller admits only
  // pictures up to half a page wide and a quarter tall, so one fits in a page just emptied.
  const int reuse = nextReuse_[f];
  nextReuse_[f] = (reuse + 1) % kPagesPerFilter;
  resetPage(pages[reuse]);
  return into(reuse);
}

bool GpuTextures::toOwnTexture(Texture& texture, Entry& entry) {
  if (texture.width() > maxSize_ || texture.height() > maxSize_) return false;
  entry.own = makeTexture(texture.width(), texture.height(), texture.filter, nullptr);
  // Recording a write keeps anything remembered under that name from being taken as still current.
  wrote(entry.own);  // a name a texture gone had may be given again
  return entry.own != 0;
}

void GpuTextures::upload(Texture& texture, Entry& entry) {
  const int w = texture.width(), h = texture.height();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  wrote(entry.own ? entry.own : pages_[static_cast<int>(entry.filter)][entry.page].id);
  if (entry.own) {
    glBindTexture(GL_TEXTURE_2D, entry.own);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels().data());
    return;
  }
  // The edge pixels repeat into the padding, so filtering and rounding at a sprite's border see
  // the sprite, not its neighbour in the page.
  const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
  // The scratch buffer is kept between uploads, so its storage can be reused.
  scratch_.resize(static_cast<std::size_t>(pw) * ph);
  const auto& src = texture.pixels();
  for (int y = 0; y < ph; ++y) {
    // With a padding of 1 and a height of 3, rows 0 to 4 read source rows 0, 0, 1, 2, 2; columns
    // are clamped the same way, so corners repeat the corner pixel.
    const int sy = std::clamp(y - kPadding, 0, h - 1);
    for (int x = 0; x < pw; ++x)
      scratch_[static_cast<std::size_t>(y) * pw + x] =
          src[static_cast<std::size_t>(sy) * w + std::clamp(x - kPadding, 0, w - 1)];
  }
  glBindTexture(GL_TEXTURE_2D, pages_[static_cast<int>(entry.filter)][entry.page].id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, entry.x, entry.y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

GpuImage GpuTextures::imageOf(const Texture& texture, const Entry& entry) const {
  // A texture of its own needs no mapping: corner 0, 0 and size 1, 1 leave the picture's
  // coordinates as they are. In a page the corner skips the padding, and the size is the picture's
  // share of the page.
  if (entry.own) return {entry.own, 0, 0, 1, 1, entry.opaque, entry.cutOut};
  const float s = 1.0f / kPageSize;
  return {pages_[static_cast<int>(entry.filter)][entry.page].id,
          (entry.x + kPadding) * s,
          (entry.y + kPadding) * s,
          texture.width() * s,
          texture.height() * s,
          entry.opaque,
          entry.cutOut};
}

// Returns where the picture's pixels are, placing and uploading them first if needed. An empty
// result means it cannot be drawn: it has no area, its pixel count does not match its size, or
// placing it failed.
GpuImage GpuTextures::image(Texture& texture, const std::function<void()>& beforeReuse) {
  const int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0 || texture.pixels().size() != static_cast<std::size_t>(w) * h) return {};
  auto* entry = static_cast<Entry*>(texture.gpuCache.get());
  // The address alone is not enough to know the owner, since a new cache may sit where a destroyed
  // one was; the expired weak pointer tells them apart. Replacing the entry hands its own texture,
  // if any, to the cache it came from.
  if (!entry || entry->owner != this || entry->life.expired()) {
    auto fresh = std::make_shared<Entry>();
    fresh->owner = this;
    fresh->life = shared_;
    entry = fresh.get();
    texture.gpuCache = std::move(fresh);
  }
  if (entry->failed) {
    if (entry->version == texture.version()) return {};  // failed before: tried again once it changes
    entry->failed = false;
  }
  const int f = static_cast<int>(texture.filter);
  // The filter is compared first because the page index means nothing in another filter's pages.
  // Changing a picture's filter therefore moves it, even when its pixels are the same.
  const bool placed = entry->filter == texture.filter &&
                      (entry->own || (entry->page >= 0 && pages_[f][entry->page].generation == entry->generation));
  // Must run before placing as well as uploading, since placing may already write to a page.
  if ((!placed || entry->version != texture.version()) && beforeUpload_) beforeUpload_();
  if (!placed) {
    // The old texture is queued rather than deleted here, and own is cleared so the entry's
    // destructor does not queue it again.
    if (entry->own) shared_->graveyard.push_back(entry->own);
    entry->own = 0;
    entry->page = -1;
    entry->filter = texture.filter;
    entry->version = 0;
    // Large pictures would fill a page with few others beside them. With pages of 1024, the padded
    // size may be at most 512 by 256.
    const bool small = w + 2 * kPadding <= kPageSize / 2 && h + 2 * kPadding <= kPageSize / 4;
    if (!(small && toPage(texture, *entry, beforeReuse)) && !toOwnTexture(texture, *entry)) {
      log_.error("cannot upload picture " + texture.name + " (" + std::to_string(w) + " x " + std::to_string(h) +
                 "): larger than the GPU's " + std::to_string(maxSize_) + " pixels");
      entry->failed = true;
      // Remembering the version keeps the error from being logged again on each draw of the same
      // pixels.
      entry->version = texture.version();
      return {};
    }
  }
  if (entry->version != texture.version()) {
    upload(texture, *entry);
    entry->version = texture.version();
    const auto& px = texture.pixels();
    // Worked out once per upload, so draws do not scan the pixels. A fully opaque picture with
    // point filtering gets both flags.
    entry->opaque = std::all_of(px.begin(), px.end(), [](Color32 c) { return c.a == 255; });
    // Filtering between a solid and a clear pixel makes the alpha in between.
    entry->cutOut = texture.filter == FilterMode::Point &&
                    std::all_of(px.begin(), px.end(), [](Color32 c) { return c.a == 0 || c.a == 255; });
  }
  return imageOf(texture, *entry);
}

}  // namespace pz
