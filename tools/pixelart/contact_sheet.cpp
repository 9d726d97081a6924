// pz_contact_sheet: lays PNGs out on one labelled sheet, scaled up, for looking the art over.
//
//   pz_contact_sheet OUT.png SCALE IN.png...
//
// Not part of the game's data; artists run it by hand (see tools/README.md).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct FontDeleter {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

constexpr int sheetWidth = 1600;
constexpr int padding = 12;
constexpr int labelHeight = 16;
constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Entry {
  std::string name;
  SurfacePtr picture;
  SurfacePtr label;
  int x{};
  int y{};
  int cellWidth{};
  int cellHeight{};
};

void fillChecker(SDL_Surface* sheet) {
  constexpr int tile = 8;
  for (int y = 0; y < sheet->h; y += tile) {
    for (int x = 0; x < sheet->w; x += tile) {
      const bool dark = ((x / tile) + (y / tile)) % 2 == 0;
      SDL_Rect r{x, y, tile, tile};
      SDL_FillRect(sheet, &r,
                   dark ? SDL_MapRGB(sheet->format, 150, 160, 170) : SDL_MapRGB(sheet->format, 170, 180, 190));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: pz_contact_sheet OUT.png SCALE IN.png...\n";
    return 2;
  }
  // Text that is not a number makes atoi return 0, which the clamp turns into 1; a scale of 40
  // becomes 16.
  const int scale = std::clamp(std::atoi(argv[2]), 1, 16);
  if (TTF_Init() != 0) {
    std::cerr << "pz_contact_sheet: " << TTF_GetError() << '\n';
    return 1;
  }
  // A font that cannot be opened is not an error: the pointer stays null, the entries get no
  // label, and their cells still keep labelHeight free.
  std::unique_ptr<TTF_Font, FontDeleter> font(TTF_OpenFont(fontPath, 11));

  std::vector<Entry> entries;
  for (int i = 3; i < argc; ++i) {
    SurfacePtr loaded(IMG_Load(argv[i]));
    if (!loaded) {
      std::cerr << "pz_contact_sheet: " << argv[i] << ": " << IMG_GetError() << '\n';
      continue;
    }
    Entry entry;
    entry.name = std::filesystem::path(argv[i]).stem().string();
    // Gives the picture the sheet's own pixel format, whatever format the PNG was stored in.
    entry.picture.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (font) {
      const SDL_Color ink{20, 20, 30, 255};
      entry.label.reset(TTF_RenderUTF8_Blended(font.get(), entry.name.c_str(), ink));
    }
    const int labelWidth = entry.label ? entry.label->w : 0;
    // A long name may be wider than its picture, so the cell takes the larger of the two and
    // labels side by side do not overlap. A 16 pixel picture at scale 4 with a 90 pixel label gets
    // a cell 90 wide.
    entry.cellWidth = std::max(entry.picture->w * scale, labelWidth);
    entry.cellHeight = entry.picture->h * scale + labelHeight;
    entries.push_back(std::move(entry));
  }

  // Shelf packing: left to right, a new shelf when the row is full.
  int x = padding;
  int y = padding;
  int shelfHeight = 0;
  for (Entry& entry : entries) {
    // The test on x keeps a cell too wide for the sheet on the shelf it is already heading, rather
    // than opening an empty shelf above it. The widest cell that fits is 1600 - 12 - 12 = 1576.
    if (x + entry.cellWidth + padding > sheetWidth && x > padding) {
      x = padding;
      y += shelfHeight + padding;
      shelfHeight = 0;
    }
    entry.x = x;
    entry.y = y;
    x += entry.cellWidth + padding;
    shelfHeight = std::max(shelfHeight, entry.cellHeight);
  }
  // The last shelf has not been added to y yet, so its height is added here; with no entries the
  // sheet is 12 + 0 + 12 = 24 high.
  const int sheetHeight = y + shelfHeight + padding;

  SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, sheetWidth, sheetHeight, 32, SDL_PIXELFORMAT_RGBA32));
  fillChecker(sheet.get());
  for (const Entry& entry : entries) {
    // Blending lets the checkerboard show through clear pixels.
    SDL_SetSurfaceBlendMode(entry.picture.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect target{entry.x, entry.y, entry.picture->w * scale, entry.picture->h * scale};
    SDL_BlitScaled(entry.picture.get(), nullptr, sheet.get(), &target);
    if (entry.label) {
      SDL_Rect labelAt{entry.x, entry.y + entry.picture->h * scale + 2, 0, 0};
      SDL_BlitSurface(entry.label.get(), nullptr, sheet.get(), &labelAt);
    }
  }
  if (IMG_SavePNG(sheet.get(), argv[1]) != 0) {
    std::cerr << "pz_contact_sheet: " << argv[1] << ": " << IMG_GetError() << '\n';
    return 1;
  }
  // Fonts must be closed before TTF_Quit, so the font is released here by hand instead of at the
  // end of main.
  entries.clear();
  font.reset();
  TTF_Quit();
  return 0;
}
