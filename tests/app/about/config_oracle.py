#!/usr/bin/python3
"""The second opinion on the configuration archives Brightwarden writes:
zipfile and `unzip -t` read them, struct reads and writes "(ORV)Archive".

Usage (paths are Unix paths; every check exits 1 with its reasons):
  config_oracle.py backup ARCHIVE DATAFOLDER
      the product entry first ("Brightwarden", b"\\0" + b"1.0.0"), then
      exactly the data folder's .kzc files by relative '/' names, byte-equal
  config_oracle.py record PATH FOLDER ENABLED SECONDS_AGO INTERVAL COPIES
      (FOLDER a Unix path, stored as the program sees it: "Z:\\...")
  config_oracle.py check-record PATH key=value...
      keys: enabled, interval, copies, folder (a Unix path), last ("today")
A first argument --report=FILE also writes the reasons there.
  config_oracle.py seed-copies FOLDER YYYY.MM.DD
      31 dated copies of the 31 days before that day, one a day older each,
      and the user's own "Brightwarden-before-upgrade.OrvalundConfig"
  config_oracle.py check-copies FOLDER YYYY.MM.DD
      that day's copy (a good archive) and the 29 newest seeded ones remain,
      the two oldest are gone, the user's file stays
"""
import datetime
import os
import struct
import subprocess
import sys
import time
import zipfile

PRODUCT = 'Brightwarden'
EXTENSION = '.OrvalundConfig'
RECORD = '<260s4xqB3xii4x'
USER_FILE = PRODUCT + '-before-upgrade' + EXTENSION
SEEDED = 31


REPORT = None


def fail(reasons):
    for reason in reasons:
        print(reason)
    if REPORT:
        with open(REPORT, 'w') as f:
            f.write(''.join(reason + '\n' for reason in reasons))
    sys.exit(1 if reasons else 0)


def local(path):
    """A Unix path as Wine's drive Z: shows it."""
    return 'Z:' + path.replace('/', '\\')


def unzip_test(path):
    result = subprocess.run(['unzip', '-tq', path], capture_output=True, text=True)
    return [] if result.returncode == 0 else ['unzip -t %s: %s' % (path, result.stdout)]


def check_product(z, reasons):
    first = z.infolist()[0]
    if first.filename != PRODUCT or z.read(first) != b'\0' + b'1.0.0':
        reasons.append('product entry %r: %r' % (first.filename, z.read(first)))


def backup(archive, data):
    reasons = unzip_test(archive)
    wanted = {}
    for folder, _, files in os.walk(data):
        for name in files:
            path = os.path.join(folder, name)
            if name.lower().endswith('.kzc'):
                wanted[os.path.relpath(path, data).replace(os.sep, '/')] = open(path, 'rb').read()
    with zipfile.ZipFile(archive) as z:
        check_product(z, reasons)
        names = [info.filename for info in z.infolist()[1:]]
        if sorted(names) != sorted(wanted):
            reasons.append('entries %s, data files %s' % (sorted(names), sorted(wanted)))
        for name in set(names) & set(wanted):
            if z.read(name) != wanted[name]:
                reasons.append('%s differs from the data file' % name)
        if z.testzip() is not None:
            reasons.append('a CRC fails')
    fail(reasons)


def write_record(path, folder, enabled, seconds_ago, interval, copies):
    last = int(time.time()) - int(seconds_ago)
    data = struct.pack(RECORD, local(folder).encode('latin-1'), last, int(enabled), int(interval),
                       int(copies))
    with open(path, 'wb') as f:
        f.write(data)


def check_record(path, pairs):
    data = open(path, 'rb').read()
    if len(data) != 288:
        fail(['%s: %d bytes' % (path, len(data))])
    folder, last, enabled, interval, copies = struct.unpack(RECORD, data)
    got = {'folder': folder.split(b'\0')[0].decode('latin-1'), 'enabled': str(enabled),
           'interval': str(interval), 'copies': str(copies), 'last': str(last)}
    reasons = []
    if last % 86400:
        reasons.append('last archive %d is no whole day' % last)
    for pair in pairs:
        key, want = pair.split('=', 1)
        if key == 'last' and want == 'today':
            if not 0 <= time.time() - last < 86400:
                reasons.append('last archive %d is not today' % last)
        elif key == 'folder' and got[key] != local(want):
            reasons.append('folder: %r, not %r' % (got[key], local(want)))
        elif key != 'folder' and got[key] != want:
            reasons.append('%s: %r, not %r' % (key, got[key], want))
    fail(reasons)


def day_name(day):
    return '%s-%04d.%02d.%02d%s' % (PRODUCT, day.year, day.month, day.day, EXTENSION)


def seeded_days(today):
    day = datetime.date(*map(int, today.split('.')))
    return [day - datetime.timedelta(days=k) for k in range(1, SEEDED + 1)]


def seed_copies(folder, today):
    os.makedirs(folder, exist_ok=True)
    now = time.time()
    for k, day in enumerate(seeded_days(today), start=1):
        path = os.path.join(folder, day_name(day))
        with zipfile.ZipFile(path, 'w') as z:
            z.writestr(PRODUCT, b'\0' + b'1.0.0')
        os.utime(path, (now - k * 86400, now - k * 86400))
    with open(os.path.join(folder, USER_FILE), 'wb') as f:
        f.write(b'kept by the user')
    os.utime(os.path.join(folder, USER_FILE), (now - 400 * 86400,) * 2)


def check_copies(folder, today):
    days = seeded_days(today)
    wanted = {day_name(day) for day in days[:SEEDED - 2]}
    wanted |= {PRODUCT + '-' + today + EXTENSION, USER_FILE}
    present = set(os.listdir(folder))
    reasons = []
    if present != wanted:
        reasons.append('left over: %s; missing: %s' % (sorted(present - wanted),
                                                      sorted(wanted - present)))
    copy = os.path.join(folder, PRODUCT + '-' + today + EXTENSION)
    if os.path.exists(copy):
        reasons += unzip_test(copy)
        with zipfile.ZipFile(copy) as z:
            check_product(z, reasons)
            if not any(name.endswith('.kzc') for name in z.namelist()):
                reasons.append('no data file in today\'s copy')
    fail(reasons)


def main():
    global REPORT
    args = sys.argv[1:]
    if args[0].startswith('--report='):
        REPORT = args.pop(0)[len('--report='):]
    command, args = args[0], args[1:]
    if command == 'backup':
        backup(*args)
    elif command == 'record':
        write_record(*args)
        fail([])
    elif command == 'check-record':
        check_record(args[0], args[1:])
    elif command == 'seed-copies':
        seed_copies(*args)
        fail([])
    elif command == 'check-copies':
        check_copies(*args)
    else:
        fail(['unknown command ' + command])


if __name__ == '__main__':
    main()
