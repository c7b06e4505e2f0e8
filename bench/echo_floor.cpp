// The floor for keystroke-to-echo latency: a trivial blocking program that echoes every byte of
// its raw-mode terminal at once. The door is measured against it by the same harness.
#include <termios.h>
#include <unistd.h>

int main() {
  termios t{};
  if (tcgetattr(0, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
  }
  const char hello[] = "ready\r\n";
  [[maybe_unused]] ssize_t w = write(1, hello, sizeof hello - 1);
  char c;
  while (read(0, &c, 1) == 1) {
    if (write(1, &c, 1) != 1)
      return 1;
  }
  return 0;
}
