// What a command line can do wrong: the tool says why, shows the usage and exits with 2.
#pragma once
#include <stdexcept>

namespace calmora {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace calmora
