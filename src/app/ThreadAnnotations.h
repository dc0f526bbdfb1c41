#pragma once
// Tells ThreadSanitizer about an ordering that a library not built with it
// provides: a hand-off through Qt's event queue, whose lock the tool cannot
// see. IPB_HAPPENS_BEFORE(p) on the sending side before the hand-off pairs
// with IPB_HAPPENS_AFTER(p) on the receiving side. No code without the tool.
#if defined(__SANITIZE_THREAD__)
#define IPB_TSAN_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define IPB_TSAN_ANNOTATIONS 1
#endif
#endif

#ifdef IPB_TSAN_ANNOTATIONS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define IPB_HAPPENS_BEFORE(p) __tsan_release(static_cast<void*>(p))
#define IPB_HAPPENS_AFTER(p) __tsan_acquire(static_cast<void*>(p))
#else
#define IPB_HAPPENS_BEFORE(p) static_cast<void>(p)
#define IPB_HAPPENS_AFTER(p) static_cast<void>(p)
#endif
