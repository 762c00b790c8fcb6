// Test support: runs a call that must raise a DomainError and answers it, so a test can assert
// its code, message and details; a call that raises none is a test failure.
#pragma once

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel::testing {

template <typename F>
DomainError domainError(F&& call) {
  try {
    call();
  } catch (const DomainError& e) {
    return e;
  }
  ADD_FAILURE() << "no domain error";
  return DomainError(ErrorCode::Validation, "no domain error was raised");
}

}  // namespace quorvel::testing
