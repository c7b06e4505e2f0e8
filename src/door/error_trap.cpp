/*
 * Runs the program body and turns what escapes it into a numbered fault or an end of the process.
 * RunInsideErrorTrap lets a process end pass, ends a drop-file stop with code 0 and has FaultOf
 * sort the rest. Trap stores the fault in the shared state before it calls the error handler. An
 * exception that FaultOf cannot name goes on to the caller.
 */
#include "door/error_trap.h"

#include "display/error_handler.h"
#include "platform/process.h"
#include "state/state.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// Error numbers for failures that come from the standard library rather than the framework.
constexpr int16_t kIllegalFunctionCall = 5;
constexpr int16_t kOverflow = 6;
constexpr int16_t kOutOfMemory = 7;
constexpr int16_t kSubscriptOutOfRange = 9;
constexpr int16_t kOutOfStringSpace = 14;

[[noreturn]] void Trap(int16_t number, int16_t location, std::string cause) {
  trappedError = number;
  trappedLocation = location;
  SetErrorCause(std::move(cause));
  int16_t n = number, l = location;
  DoorErrorHandler(n, l);
}

} // namespace

// `escaped` must hold an exception, since rethrowing a null pointer is undefined. The specific
// clauses stand before std::exception, their base, which would otherwise take them all as 5.
std::optional<TrappedFault> FaultOf(const std::exception_ptr &escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const DoorError &error) {
    return TrappedFault{error.number, error.location, error.cause, error.file};
  } catch (const std::bad_alloc &) {
    return TrappedFault{kOutOfMemory, 0, "out of memory", {}};
  } catch (const std::out_of_range &error) {
    return TrappedFault{kSubscriptOutOfRange, 0, error.what(), {}};
  } catch (const std::length_error &error) {
    return TrappedFault{kOutOfStringSpace, 0, error.what(), {}};
  } catch (const std::overflow_error &error) {
    return TrappedFault{kOverflow, 0, error.what(), {}};
  } catch (const std::underflow_error &error) {
    return TrappedFault{kOverflow, 0, error.what(), {}};
  } catch (const std::range_error &error) {
    return TrappedFault{kOverflow, 0, error.what(), {}};
  } catch (const std::exception &error) {
    return TrappedFault{kIllegalFunctionCall, 0, error.what(), {}};
  } catch (...) {
    return std::nullopt;
  }
}

void RunInsideErrorTrap(const std::function<void()> &program) {
  try {
    program();
  } catch (const platform::ProcessEnd &) {
    throw;
  } catch (const DropFileStop &) {
    // A stop that start-up did not show still ends as a stop does: code 0, nothing logged.
    platform::EndProcess(0);
  } catch (...) {
    std::optional<TrappedFault> fault = FaultOf(std::current_exception());
    if (!fault)
      throw;
    // A ProcessEnd thrown from here leaves the function: clauses of the same try do not catch what
    // a handler throws.
    Trap(fault->number, fault->location, std::move(fault->cause));
  }
}
