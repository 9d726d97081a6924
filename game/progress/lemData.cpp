/*
 * Converts a level record between its two parallel lists and an MS-NRBF byte stream. encode turns
 * points and pictures into graph objects, wraps them in two .NET-style lists under one root and
 * passes the graph to the writer. decode checks the root, the list shapes and their equal lengths
 * before it fills a record, and the first bad element ends it with an error text and no record.
 * Member names are spelled out both in Layouts and in the reading code, so they must change
 * together.
 */
#include "game/progress/lemData.h"

#include <algorithm>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"
#include "game/progress/Save.h"
#include "game/progress/lemManager.h"

namespace pz::game {

namespace {
constexpr std::string_view kClassName = "lemData";
constexpr std::string_view kPointClass = "Vector2";
constexpr std::string_view kSpriteClass = "Sprite";

nrbf::LibraryName gameLibrary() {
  // Built on first use and then shared, so the layouts and element arrays all point at one library
  // string.
  static const nrbf::LibraryName library = std::make_shared<const std::string>(Save::kLibraryName);
  return library;
}

/// The .NET name of a generic list of one of the game's classes.
std::string listClassName(std::string_view element) {
  // For "Vector2" this gives List`1[[Vector2, L]] after the namespace, L being Save::kLibraryName.
  return "System.Collections.Generic.List`1[[" + std::string(element) + ", " + std::string(Save::kLibraryName) + "]]";
}

std::shared_ptr<const nrbf::ClassLayout> layout(std::string name, nrbf::LibraryName library,
                                                std::vector<std::pair<std::string, nrbf::TypeInfo>> members) {
  auto l = std::make_shared<nrbf::ClassLayout>();
  l->name = std::move(name);
  l->library = std::move(library);
  for (auto& [member, type] : members) l->addMember(std::move(member), std::move(type));
  return l;
}

/// The class layouts of one level stream, shared by every object of a class.
struct Layouts {
  std::shared_ptr<const nrbf::ClassLayout> root, pointList, spriteList, point, sprite;

  Layouts() {
    using nrbf::TypeInfo;
    const nrbf::LibraryName lib = gameLibrary();
    point = layout(std::string(kPointClass), lib,
                   {{"x", TypeInfo::primitive(nrbf::PrimitiveType::Single)},
                    {"y", TypeInfo::primitive(nrbf::PrimitiveType::Single)}});
    sprite = layout(std::string(kSpriteClass), lib, {{"name", TypeInfo::string()}});
    auto list = [&](std::string_view element) {
      // The list class gets no library because it belongs to .NET itself; only its element array
      // type is tied to the game's library.
      return layout(listClassName(element), nullptr,
                    {{"_items", TypeInfo::userClass(std::string(element) + "[]", lib)},
                     {"_size", TypeInfo::primitive(nrbf::PrimitiveType::Int32)},
                     {"_version", TypeInfo::primitive(nrbf::PrimitiveType::Int32)}});
    };
    pointList = list(kPointClass);
    spriteList = list(kSpriteClass);
    // The root names its two members' types by the list layouts' class names, so both lists must
    // be built before it.
    root = layout(
        std::string(kClassName), lib,
        {{"positions", TypeInfo::systemClass(pointList->name)}, {"sprites", TypeInfo::systemClass(spriteList->name)}});
  }
};

nrbf::Node& addList(nrbf::Graph& graph, const std::shared_ptr<const nrbf::ClassLayout>& listLayout,
                    std::string_view element, std::vector<nrbf::Value> items) {
  // Taken before items is moved into the array below, since the moved-from vector can no longer be
  // counted on for its length.
  const auto size = static_cast<std::int32_t>(items.size());
  nrbf::Node& array = graph.addArray(
      nrbf::Array::single(nrbf::TypeInfo::userClass(std::string(element), gameLibrary()), std::move(items)));
  // The count fills both _size and _version: three items give an array of three, _size 3 and
  // _version 3.
  return graph.addClass(listLayout, {nrbf::Value(array), nrbf::Value(size), nrbf::Value(size)});
}

/// A stored list: its element array and how many of them are in use (_size).
struct ListItems {
  // Points into the graph that was read, so it is valid only while that read result lives.
  const nrbf::Elements* elements;
  std::size_t size;
};

/// The elements of a stored list, up to its _size; nothing when it is not a list.
std::optional<ListItems> listItems(const nrbf::Value* list) {
  const nrbf::ClassObject* object = list ? list->asClass() : nullptr;
  if (!object) return std::nullopt;
  const nrbf::Value* items = object->member("_items");
  const nrbf::Array* array = items ? items->asArray() : nullptr;
  if (!array || array->rank() != 1) return std::nullopt;
  const nrbf::Value* sizeValue = object->member("_size");
  // A missing _size, or one that is not a 32-bit integer, becomes -1 and is refused by the next
  // check.
  const std::int32_t size = sizeValue ? sizeValue->asInt32().value_or(-1) : -1;
  // The array may be longer than the list, as .NET lists keep spare room: _size 3 with 4 elements
  // reads three, while _size 5 is refused. The sign is tested first because a negative value cast
  // to size_t would turn huge.
  if (size < 0 || static_cast<std::size_t>(size) > array->elements.size()) return std::nullopt;
  return ListItems{&array->elements, static_cast<std::size_t>(size)};
}

std::optional<Vec2> readPoint(const nrbf::Value& item) {
  const nrbf::ClassObject* point = item.asClass();
  if (!point) return std::nullopt;
  const nrbf::Value* x = point->member("x");
  const nrbf::Value* y = point->member("y");
  if (!x || !y || !x->asSingle() || !y->asSingle()) return std::nullopt;
  return Vec2{*x->asSingle(), *y->asSingle()};
}
}  // namespace

// The lists sit on the heap behind own_, so the two raw pointers stay valid when the record is
// copied or moved. own_ must stay declared before them, as members are initialised in declaration
// order.
lemData::lemData() : own_(std::make_shared<Lists>()), positions_(&own_->positions), sprites_(&own_->sprites) {}

// own_ stays null here, so nothing but the holder keeps the lists alive.
lemData::lemData(lemManager& holder) : positions_(&holder.positions), sprites_(&holder.sprites) {}

std::vector<std::uint8_t> lemData::encode() const {
  static const Layouts layouts;
  nrbf::Graph graph;
  std::vector<nrbf::Value> points;
  for (const Vec2& p : positions())
    points.emplace_back(graph.addClass(layouts.point, {nrbf::Value(p.x), nrbf::Value(p.y)}));
  std::vector<nrbf::Value> pictures;
  for (const std::shared_ptr<Sprite>& s : sprites()) {
    if (!s) {
      // A default value stands in for an object without a picture, so later pictures keep the
      // index of their position.
      pictures.emplace_back();
      continue;
    }
    pictures.emplace_back(graph.addClass(layouts.sprite, {nrbf::Value(graph.addString(s->name))}));
  }
  nrbf::Node& pointList = addList(graph, layouts.pointList, kPointClass, std::move(points));
  nrbf::Node& spriteList = addList(graph, layouts.spriteList, kSpriteClass, std::move(pictures));
  graph.setRoot(graph.addClass(layouts.root, {nrbf::Value(pointList), nrbf::Value(spriteList)}));
  // The layouts are fixed; only a picture name the format refuses can make the writer fail.
  nrbf::WriteResult written = nrbf::write(graph);
  return written ? std::move(written.bytes) : std::vector<std::uint8_t>{};
}

std::optional<lemData> lemData::decode(std::span<const std::uint8_t> bytes, const SpriteFinder& findSprite,
                                       std::string& error) {
  const nrbf::Result result = nrbf::read(bytes);
  const nrbf::ClassObject* object = Save::rootObject(result, kClassName, error);
  if (!object) return std::nullopt;

  const auto points = listItems(object->member("positions"));
  const auto pictures = listItems(object->member("sprites"));
  if (!points || !pictures) {
    error = "the positions or sprites list is missing or malformed";
    return std::nullopt;
  }
  // Checked before anything is built: a list may claim millions of nulls in a few bytes.
  if (points->size != pictures->size) {
    error = "the positions and sprites lists differ in length";
    return std::nullopt;
  }
  lemData record;
  for (std::size_t i = 0; i < points->size; ++i) {
    const auto p = readPoint((*points->elements)[i]);
    if (!p) {
      error = "a stored position is not a pair of 32-bit floats";
      return std::nullopt;
    }
    record.positions().push_back(*p);
  }
  for (std::size_t i = 0; i < pictures->size; ++i) {
    const nrbf::Value& item = (*pictures->elements)[i];
    const nrbf::ClassObject* picture = item.asClass();
    const nrbf::Value* name = picture ? picture->member("name") : nullptr;
    const auto text = name ? name->asString() : std::nullopt;
    // A null element is accepted as "no picture"; an element that is present must be an object
    // with a string name.
    if (!item.isNull() && !text) {
      error = "a stored picture has no name";
      return std::nullopt;
    }
    // A null element, an empty finder or a name the finder does not know all add a null sprite, so
    // the sprites list still ends as long as positions.
    record.sprites().push_back(text && findSprite ? findSprite(std::string(*text)) : nullptr);
  }
  return record;
}

}  // namespace pz::game
