/* The floor the door is measured against: the least a door can do. It writes ESC[2J, then the
 * screen file named by its first argument (if any) in 64 KiB blocks, then "Press <ENTER>", and
 * blocks reading one byte at a time, each echoed at once. With "paged" as the second argument it
 * shows the file 21 lines a page instead, each line followed by NUL CR LF as the door sends it,
 * the page with its prompt in one write and the next page after one byte from the caller.
 * Built with cc -O2 and linked dynamically, as a trivial C door is. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static char block[65536];

static int WriteAll(const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(1, p, n);
    if (w <= 0)
      return -1;
    p += w;
    n -= (size_t)w;
  }
  return 0;
}

static int Say(const char *text) { return WriteAll(text, strlen(text)); }

static void SendWhole(int fd) {
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0)
    if (WriteAll(block, (size_t)n) != 0)
      return;
}

/* One page cycle: the wipe of the last prompt and the clear (after the first page), 21 lines,
 * the prompt; then one byte from the caller. */
static char page[1 << 20];
static const char prompt[] = "Press (ENTER) to Continue or (E) to Exit";

static void SendPaged(int fd) {
  static char file[1 << 22];
  size_t size = 0;
  ssize_t n;
  while (size < sizeof file && (n = read(fd, file + size, sizeof file - size)) > 0)
    size += (size_t)n;
  size_t at = 0, used = 0;
  int lines = 0;
  char c;
  while (at < size) {
    const char *lf = memchr(file + at, '\n', size - at);
    size_t end = lf ? (size_t)(lf - file) : size;
    size_t len = end - at - (end > at && file[end - 1] == '\r');
    if (used + len + 3 + sizeof prompt + 16 > sizeof page)
      return;
    memcpy(page + used, file + at, len);
    used += len;
    memcpy(page + used, "\0\r\n", 3);
    used += 3;
    at = end + 1;
    if (++lines == 21) {
      memcpy(page + used, prompt, sizeof prompt - 1);
      used += sizeof prompt - 1;
      if (WriteAll(page, used) != 0 || read(0, &c, 1) != 1)
        return;
      memcpy(page, "\r\033[K\033[2J", 9);
      used = 9;
      lines = 0;
    }
  }
  WriteAll(page, used);
}

int main(int argc, char **argv) {
  Say("\033[2J");
  if (argc > 1) {
    int fd = open(argv[1], O_RDONLY);
    if (fd >= 0) {
      if (argc > 2 && strcmp(argv[2], "paged") == 0)
        SendPaged(fd);
      else
        SendWhole(fd);
      close(fd);
    }
  }
  Say("Press <ENTER>");
  char c;
  while (read(0, &c, 1) == 1)
    if (write(1, &c, 1) != 1)
      return 1;
  return 0;
}
