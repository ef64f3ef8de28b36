// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Makes OpenAL's own headers declare the entry points as this library's exports.
// Included before <AL/al.h> and <AL/alc.h> by every source of the library; it owns nothing.
#pragma once

// The headers import the functions on Windows unless told otherwise; here they are defined, so
// they are exported instead, and on ELF they are the only symbols the library shows.
#if defined(_WIN32)
#define AL_API __declspec(dllexport)
#define ALC_API __declspec(dllexport)
#else
#define AL_API __attribute__((visibility("default")))
#define ALC_API __attribute__((visibility("default")))
#endif

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
