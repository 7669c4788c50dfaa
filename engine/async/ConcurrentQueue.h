// The lock-free queue library, included in one place. Its release/acquire
// fences are correct but invisible to ThreadSanitizer, and GCC says so with
// -Wtsan; that warning is silenced for this header only, so our own code
// still fails the sanitizer build on it.
#pragma once

#if defined(__SANITIZE_THREAD__) && defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#include <concurrentqueue.h>
#pragma GCC diagnostic pop
#else
#include <concurrentqueue.h>
#endif
