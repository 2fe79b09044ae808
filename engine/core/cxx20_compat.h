#pragma once
// The few C++20 library pieces the web toolchain's libc++ (13) does not have yet, under the
// standard names, so the code that uses them reads the same on every platform. Include this
// instead of <coroutine>, and beside <charconv> where floats are parsed or printed. With a
// complete standard library (the desktop's) it only includes the standard headers.

#include <charconv>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 ships coroutines under std::experimental; clang 14 accepts them there once the
// names are also visible in std, which is where it looks first.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace engine::core::compat {

// Locale-independent floating-point text, with the results of std::from_chars/std::to_chars
// (same accepted forms, same shortest round-trip digits, same choice of fixed or scientific),
// built on strtod/snprintf of the "C" locale. Always compiled, so the desktop tests can check
// them against the standard library's own.

/// Parses the longest prefix of [first, last) that std::from_chars (chars_format::general)
/// accepts; on no match or out of range, value is left untouched and ec says which.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
/// The shortest text that reads back to value, as std::to_chars(first, last, value).
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
/// With a precision, as std::to_chars(first, last, value, format, precision) for the fixed,
/// scientific and general formats (printf's %f, %e and %g).
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);

}  // namespace engine::core::compat

// libc++ before 14 has neither direction for floating point (it declares a deleted overload
// that a float argument would otherwise convert to), so the overloads above stand in.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define TOSSMERE_COMPAT_FLOAT_CHARCONV 1
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return engine::core::compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return engine::core::compat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return engine::core::compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return engine::core::compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return engine::core::compat::ToChars(first, last, value, format, precision);
}
}  // namespace std
#endif
