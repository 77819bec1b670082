"""The X clipboard as a Linux program uses it, for the end-to-end tests.

  x_clipboard.py set HEX        offers the UTF-8 text HEX (hex digits, so
                                that blanks and line ends pass the command
                                line) as the clipboard, as xclip does
  x_clipboard.py targets FILE   writes the clipboard's offered targets to
                                FILE, one a line
"""
import subprocess
import sys


def main():
    if sys.argv[1] == 'set':
        # xclip stays behind as the clipboard's owner until another takes it.
        xclip = subprocess.Popen(['/usr/bin/xclip', '-selection', 'clipboard', '-i'],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        xclip.communicate(bytes.fromhex(sys.argv[2]))
        return xclip.returncode
    if sys.argv[1] == 'targets':
        out = subprocess.run(['/usr/bin/xclip', '-selection', 'clipboard', '-o', '-t', 'TARGETS'],
                             capture_output=True, timeout=10)
        with open(sys.argv[2], 'wb') as f:
            f.write(out.stdout)
        return out.returncode
    return 2


if __name__ == '__main__':
    sys.exit(main())
