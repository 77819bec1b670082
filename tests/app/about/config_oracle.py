#!/usr/bin/python3
"""The second opinion on Brightwarden's configuration archives: zipfile and
`unzip -t` read them, struct reads and writes "(ORV)Archive". Paths are Unix
paths; folders are stored as Wine's drive Z: shows them. A first argument
--report=FILE also writes the reasons of a failure there.

  backup ARCHIVE DATA         product entry first, then exactly DATA's .kzc files
  record PATH FOLDER ENABLED SECONDS_AGO INTERVAL COPIES
  check-record PATH key=value...   enabled, interval, copies, folder, last ("today")
  seed-copies FOLDER yyyy.mm.dd    31 dated copies of the days before, the user's file
  check-copies FOLDER yyyy.mm.dd   that day's good copy, the 29 newest seeded, the user's
"""
import datetime
import os
import struct
import subprocess
import sys
import time
import zipfile

PRODUCT, EXTENSION = 'Brightwarden', '.OrvalundConfig'
RECORD = '<260s4xqB3xii4x'
USER_FILE = PRODUCT + '-before-upgrade' + EXTENSION
SEEDED = 31
REPORT = None


def finish(reasons):
    text = ''.join(reason + '\n' for reason in reasons)
    print(text, end='')
    if REPORT:
        open(REPORT, 'w').write(text)
    sys.exit(1 if reasons else 0)


def local(path):
    return 'Z:' + path.replace('/', '\\')


def archive_faults(path):
    result = subprocess.run(['unzip', '-tq', path], capture_output=True, text=True)
    reasons = [] if result.returncode == 0 else ['unzip -t: ' + result.stdout]
    with zipfile.ZipFile(path) as z:
        first = z.infolist()[0]
        if first.filename != PRODUCT or z.read(first) != b'\0' + b'1.0.0':
            reasons.append('product entry %r: %r' % (first.filename, z.read(first)))
        if z.testzip() is not None:
            reasons.append('a CRC fails')
    return reasons


def backup(archive, data):
    reasons = archive_faults(archive)
    wanted = {}
    for folder, _, files in os.walk(data):
        for name in files:
            if name.lower().endswith('.kzc'):
                path = os.path.join(folder, name)
                wanted[os.path.relpath(path, data).replace(os.sep, '/')] = open(path, 'rb').read()
    with zipfile.ZipFile(archive) as z:
        entries = {info.filename: z.read(info) for info in z.infolist()[1:]}
    if entries != wanted:
        reasons.append('entries %s, data files %s' % (sorted(entries), sorted(wanted)))
    finish(reasons)


def record(path, folder, enabled, seconds_ago, interval, copies):
    last = int(time.time()) - int(seconds_ago)
    open(path, 'wb').write(struct.pack(RECORD, local(folder).encode(), last, int(enabled),
                                       int(interval), int(copies)))
    finish([])


def check_record(path, *pairs):
    data = open(path, 'rb').read()
    if len(data) != 288:
        finish(['%d bytes' % len(data)])
    folder, last, enabled, interval, copies = struct.unpack(RECORD, data)
    got = {'folder': folder.split(b'\0')[0].decode(), 'enabled': str(enabled),
           'interval': str(interval), 'copies': str(copies), 'last': str(last)}
    reasons = [] if last % 86400 == 0 else ['last archive %d is no whole day' % last]
    for key, want in (pair.split('=', 1) for pair in pairs):
        if key == 'last' and want == 'today':
            good = 0 <= time.time() - last < 86400
        else:
            good = got[key] == (local(want) if key == 'folder' else want)
        if not good:
            reasons.append('%s is %r, not %r' % (key, got[key], want))
    finish(reasons)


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
        os.utime(path, (now - k * 86400,) * 2)
    user = os.path.join(folder, USER_FILE)
    open(user, 'wb').write(b'kept by the user')
    os.utime(user, (now - 400 * 86400,) * 2)
    finish([])


def check_copies(folder, today):
    copy = PRODUCT + '-' + today + EXTENSION
    wanted = {day_name(day) for day in seeded_days(today)[:SEEDED - 2]} | {copy, USER_FILE}
    present = set(os.listdir(folder))
    reasons = []
    if present != wanted:
        reasons.append('extra %s, missing %s' % (sorted(present - wanted), sorted(wanted - present)))
    if copy in present:
        reasons += archive_faults(os.path.join(folder, copy))
    finish(reasons)


COMMANDS = {'backup': backup, 'record': record, 'check-record': check_record,
            'seed-copies': seed_copies, 'check-copies': check_copies}

if __name__ == '__main__':
    args = sys.argv[1:]
    if args[0].startswith('--report='):
        REPORT = args.pop(0)[len('--report='):]
    COMMANDS[args[0]](*args[1:])
