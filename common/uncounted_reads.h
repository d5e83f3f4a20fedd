#pragma once

// Reads that ThreadSanitizer is told not to count: a look at memory that another thread
// may be writing by design, whose outcome the reader judges itself afterwards.
#if defined(__SANITIZE_THREAD__)
#define PLRM1_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLRM1_UNDER_TSAN 1
#endif
#endif

#if defined(PLRM1_UNDER_TSAN)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace plrm1 {

template <typename Read>
auto withUncountedReads(Read read) {
#if defined(PLRM1_UNDER_TSAN)
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    const auto result = read();
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    return result;
#else
    return read();
#endif
}

} // namespace plrm1
