#pragma once

#include <stdexcept>
#include <string>

// What stops the backend from reaching or using the printer, in the words the scheduler shows the operator
// as the printer's state message.
class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The printer went away while the backend talked to it: the connection closed or reset under it.
class ConnectionLost : public BackendError {
public:
    using BackendError::BackendError;
};
