// TextEncoding: conversion between the program's wide strings and UTF-8.
//
// Every name, key, path and displayed text inside the program is a wide string; UTF-8 is
// used only where text leaves or enters the program (files, the window caption, library
// calls, command-line arguments).
#pragma once

#include <string>

// Wide string to UTF-8; "" when the text holds a value that is not a Unicode character. The
// values U+DC80 to U+DCFF are the bytes 0x80 to 0xFF that fromNameBytes kept, and become those
// bytes again.
std::string toUtf8(const std::wstring& text);

// UTF-8 up to the first zero byte to a wide string; "" when the bytes are not valid UTF-8.
std::wstring fromUtf8(const std::string& text);

// A name the system gives as bytes (a file name, an argument, an environment variable) to a
// wide string that toUtf8 turns back into the same bytes: UTF-8 is decoded, and every byte
// that is no part of a UTF-8 character (a Latin-1 letter, say) is kept as U+DC00 plus the byte,
// a value no text holds.
std::wstring fromNameBytes(const std::string& bytes);

// Reads the decimal integer the text begins with (leading white space and one sign
// allowed) into `value`; false, with `value` unchanged, when the text does not begin with
// an integer or the integer does not fit an int.
bool leadingInteger(const std::wstring& text, int& value);
