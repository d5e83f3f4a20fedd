#pragma once

#include <stdexcept>
#include <string>

// The class library's exceptions: a message meant for the operator, shown in a box
// when it reaches the edge of the event loop.
namespace ui {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A system resource (a timer, a device context) could not be had.
class OutOfResources : public Exception {
public:
    using Exception::Exception;
};

} // namespace ui
