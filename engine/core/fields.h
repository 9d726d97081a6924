#pragma once
// The field table of a component kind. Each kind lists its fields once, in declaration order:
//
//   void DragDetect::fields(Fields& f) {
//     f("throwMult", throwMult)("dividend", dividend)("text", text);
//   }
//
// The same list serves the content loader (JSON to members), the copier (re-pointing references
// into a copied tree) and diagnostics (listing a component's state). The member's C++ type gives
// the field type.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace pz {

class GameObject;
class Component;
class Sprite;
class SoundClip;
struct Binding;

/// Type-erased access to a component reference field of some component type.
class ComponentSlot {
 public:
  virtual ~ComponentSlot() = default;
  virtual Component* get() const = 0;
  virtual bool assign(Component* c) = 0;                  ///< false when c is not of the field's type
  virtual Component* firstOn(GameObject& obj) const = 0;  ///< the first matching component on obj
};

/// Type-erased access to a list of records or references (resize, visit one element).
class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual std::size_t size() const = 0;
  virtual void resize(std::size_t n) = 0;
  virtual void visitElement(std::size_t i, class FieldVisitor& v) = 0;  ///< element as field named ""
};

/// What walks the field table: one overload per field type.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void field(std::string_view name, bool& v) = 0;
  virtual void field(std::string_view name, int& v) = 0;
  virtual void field(std::string_view name, float& v) = 0;
  virtual void field(std::string_view name, std::string& v) = 0;
  virtual void field(std::string_view name, Vec2& v) = 0;
  virtual void field(std::string_view name, Vec3& v) = 0;
  virtual void field(std::string_view name, Color& v) = 0;
  virtual void field(std::string_view name, Color32& v) = 0;
  virtual void field(std::string_view name, Ref<GameObject>& v) = 0;  ///< scene object or template
  virtual void field(std::string_view name, ComponentSlot& v) = 0;
  virtual void field(std::string_view name, std::shared_ptr<Sprite>& v) = 0;
  virtual void field(std::string_view name, std::shared_ptr<SoundClip>& v) = 0;
  virtual void field(std::string_view name, Binding& v) = 0;
  virtual void list(std::string_view name, ListSlot& v) = 0;
  /// A nested record (a plain struct with its own fields()); default: visit its fields in place.
  virtual void beginRecord(std::string_view name) = 0;
  virtual void endRecord() = 0;
};

class Fields;

template <class T>
concept FieldRecord = requires(T& t, Fields& f) {
  t.fields(f);
};

template <class T>
class TypedComponentSlot;
template <class E>
class VectorSlot;

/// The dispatcher a kind's fields() writes into: f("name", member)("name2", member2)...
class Fields {
 public:
  explicit Fields(FieldVisitor& v) : v_(v) {}
  FieldVisitor& visitor() { return v_; }

  template <class T>
  Fields& operator()(std::string_view name, T& member) {
    if constexpr (std::is_enum_v<T>) {
      int raw = static_cast<int>(member);
      v_.field(name, raw);
      member = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
      v_.field(name, member);
    } else if constexpr (requires { typename T::RefTarget; }) {
      TypedComponentSlot<typename T::RefTarget> slot(member);
      v_.field(name, slot);
    } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>) {
      VectorSlot<typename T::value_type> slot(member);
      v_.list(name, slot);
    } else if constexpr (FieldRecord<T>) {
      v_.beginRecord(name);
      member.fields(*this);
      v_.endRecord();
    } else {
      v_.field(name, member);
    }
    return *this;
  }

 private:
  FieldVisitor& v_;
};

/// A Ref to a component kind T; the marker type RefTarget tells Fields it is a component field.
template <class T>
class CRef : public Ref<T> {
 public:
  using RefTarget = T;
  using Ref<T>::Ref;
  CRef() = default;
  CRef(const Ref<T>& r) : Ref<T>(r) {}  // NOLINT
};

template <class T>
class TypedComponentSlot final : public ComponentSlot {
 public:
  explicit TypedComponentSlot(CRef<T>& ref) : ref_(ref) {}
  Component* get() const override { return ref_.get(); }
  bool assign(Component* c) override;                  // defined in game_object.h
  Component* firstOn(GameObject& obj) const override;  // defined in game_object.h

 private:
  CRef<T>& ref_;
};

template <class E>
class VectorSlot final : public ListSlot {
 public:
  explicit VectorSlot(std::vector<E>& v) : v_(v) {}
  std::size_t size() const override { return v_.size(); }
  void resize(std::size_t n) override { v_.resize(n); }
  void visitElement(std::size_t i, FieldVisitor& visitor) override {
    Fields f(visitor);
    f("", v_[i]);
  }

 private:
  std::vector<E>& v_;
};

}  // namespace pz
