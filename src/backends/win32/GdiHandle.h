// GDI objects (fonts, brushes, pens) owned by a std::unique_ptr, so that one made again (a font
// at another DPI) frees the one it replaces.
#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace calmora::win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

template <typename Handle>
using GdiHandle = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace calmora::win32
