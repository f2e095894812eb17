#pragma once
// GObjectPtr<T>: one owned reference to a GObject, dropped with the holder.
// For members and anything that outlives one function; a local reference
// that ends with its scope uses g_autoptr(T) instead.
//
//   GObjectPtr<GCancellable> cancellable = adoptGObject(g_cancellable_new());
//   GObjectPtr<GDBusConnection> bus = retainGObject(connection);  // borrowed: add a reference

#include <glib-object.h>

#include <memory>

namespace tolva {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller owns, such as a *_new() result.
template <typename T>
GObjectPtr<T> adoptGObject(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference to a borrowed object; null stays null.
template <typename T>
GObjectPtr<T> retainGObject(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace tolva
