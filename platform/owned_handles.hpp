// Handles that close what they hold when they go: a file descriptor and an
// iconv conversion. They move and never copy; an empty or moved-from handle
// closes nothing. Signal handlers may read a handle but never end one.
#pragma once
#include <iconv.h>
#include <utility>

class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : descriptor(descriptor) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept;
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor();

    // The descriptor, -1 when there is none.
    int get() const { return descriptor; }
    explicit operator bool() const { return descriptor >= 0; }
    // Closes the descriptor now; false when the close reported an error.
    bool close();
    // Hands the descriptor to another owner; the handle is empty afterwards.
    int release() { return std::exchange(descriptor, -1); }

private:
    int descriptor = -1;
};

class OwnedIconv {
public:
    // The conversion from one character set to another; empty when iconv has none.
    OwnedIconv(const char* to_code, const char* from_code) : conversion(iconv_open(to_code, from_code)) {}
    OwnedIconv(OwnedIconv&& other) noexcept : conversion(std::exchange(other.conversion, none())) {}
    OwnedIconv(const OwnedIconv&) = delete;
    OwnedIconv& operator=(const OwnedIconv&) = delete;
    ~OwnedIconv();

    iconv_t get() const { return conversion; }
    explicit operator bool() const { return conversion != none(); }

private:
    // What iconv_open gives when it fails.
    static iconv_t none() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t conversion;
};
