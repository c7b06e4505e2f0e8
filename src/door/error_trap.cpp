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

void RunInsideErrorTrap(const std::function<void()> &program) {
  try {
    program();
  } catch (const DoorError &error) {
    Trap(error.number, error.location, error.cause);
  } catch (const DropFileStop &) {
    // A stop that start-up did not show still ends as a stop does: code 0, nothing logged.
    platform::EndProcess(0);
  } catch (const std::bad_alloc &) {
    Trap(kOutOfMemory, 0, "out of memory");
  } catch (const std::out_of_range &error) {
    Trap(kSubscriptOutOfRange, 0, error.what());
  } catch (const std::length_error &error) {
    Trap(kOutOfStringSpace, 0, error.what());
  } catch (const std::overflow_error &error) {
    Trap(kOverflow, 0, error.what());
  } catch (const std::underflow_error &error) {
    Trap(kOverflow, 0, error.what());
  } catch (const std::range_error &error) {
    Trap(kOverflow, 0, error.what());
  } catch (const std::exception &error) {
    Trap(kIllegalFunctionCall, 0, error.what());
  }
}
