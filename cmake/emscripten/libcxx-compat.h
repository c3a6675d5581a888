// What Debian's emscripten (libc++ 13) lacks of C++20 and this program
// uses, given to every C++ unit of a web build (-include, from
// emscripten.cmake) so the sources stay as they are on the other platforms.
#pragma once
#ifdef __cplusplus
#include <bit>
#include <type_traits>
#if !defined(__cpp_lib_bit_cast) && !defined(VT_HAVE_BIT_CAST)
#define VT_HAVE_BIT_CAST
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
#endif
