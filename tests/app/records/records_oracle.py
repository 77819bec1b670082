#!/usr/bin/python3
"""Record fixtures and checks, written from the record tables.
  records_oracle.py fixtures OUT   hostile and valid records for the sanitizers
  records_oracle.py check OUT      defaults, fonts and sanitized records
  records_oracle.py extremes OUT   records at the ends of the page ranges and
                                   the typed ranges, for the options pages
The test reads OUT/records_in/*.bin and writes OUT/records_out/*.bin (each
record after its sanitizer) and OUT/defaults_*.bin."""
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import records_table as rt  # noqa: E402

OPT_LAYOUT, OPT_SIZE = rt.options_layout()


def as_float(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


# What the options pages produce for each field they bind, read from the
# record and page tables: (low, high) for amounts, a set for choices,
# ("bits", mask) for bit sets, ("float", low, high, specials) for stored
# floats (lengths in cm, the union of what cm and inch accept), ("ordered",
# low, high) for an area whose right and bottom are at least its left and top.
FLAG = {0, 1}
PROFILE_RANGES = {
    "iLevel": (1, 255), "ulSteps": ("bits", 0x1FFFFF), "iSCMode": {0, 1, 2, 3, 4, 5},
    "iSCArea": ("ordered", -9999, 9999), "iSCWidth": (1, 9999), "iSCHeight": (1, 9999),
    "iSCMonitor": FLAG, "iSCOMouse": FLAG, "iSCOSound": FLAG, "iSCOShowDim": FLAG,
    "iSCOUseDelay": FLAG, "iSCODelay": (0, 3600000), "iSOMode": FLAG, "iSORemPath": FLAG,
    "iSTChangeB": (-100, 100), "iSTChangeC": (-100, 100), "iSTODialog": FLAG, "iSTOUsePar": FLAG,
    "iSTODpi": (1, 9999), "iSTOColor": {0, 1, 2}, "iSTOArea": FLAG,
    "fSTOWidth": ("float", 0.0, 254000.0, {-1.0}), "fSTOHeight": ("float", 0.0, 254000.0, {-1.0}),
    "fSTOFrame": ("float", 0.0, 254000.0, {-1.0}),
    "iICMode": {0, 1, 2, 3, 4, 255}, "iICDither": FLAG, "iICInvert": FLAG, "iICAutoInv": FLAG,
    "iICWinPal": FLAG, "iICReplCol": FLAG, "iICNumRCol": (0, 16),
    "iIGAutoSel": FLAG, "iIGFlipH": FLAG, "iIGFlipV": FLAG, "iIGRotate": {0, 1, 2, 3, 16, 17, 18, 19},
    "iIGResize": FLAG, "iIGAntiAlias": FLAG, "iIBBrightness": (-100, 100), "iIBContrast": (-100, 100),
    # The new size in the unit the resize page shows, as a float holds 0.0001.
    "fIGNewW": ("float", as_float(0.0001), 9999.0, set()),
    "fIGNewH": ("float", as_float(0.0001), 9999.0, set()),
    "iIGUnit": {0, 1, 2}, "iIGDpi": (0, 9999),
    # The kept aspect is a width over a height (0: none); a free angle turns
    # at most a whole turn either way.
    "fIGAspect": ("float", 0.0, as_float(3.4e38), set()), "fIGAngle": ("float", -360.0, 360.0, set()),
    "iGIFLzw": FLAG, "iGIFReduce24": FLAG, "iGIFDither": FLAG, "iGIFWinPal": FLAG,
    "iJPGMode": {0, 1, 2}, "iJPGQuality": (1, 100), "iPNGInterlace": FLAG,
    "iPNGCompression": {0, 1, 2, 3}, "iTIFComp": FLAG,
    "iDARemPath": FLAG, "iDSType": {0, 1, 2, 3, 4, 5},
    "iDPOrientation": {0, 1, 2}, "iDPCopies": (1, 100), "fDPMargin": ("float", -254.0, 254.0, set()),
    "iDPZoomMode": {0, 1, 2, 3}, "iDPZoom": (1, 10000),
    "fDPZoomWidth": ("float", 0.0, 254000.0, set()), "fDPZoomHeight": ("float", 0.0, 254000.0, set()),
    "iDPPosMode": FLAG, "iDPPrtPos": ("bits", 0x1FF), "iDPNoClip": FLAG, "iDPHeader": FLAG,
    "iDPFooter": FLAG, "iGHide": {0, 1, 2}, "iSCOHideSC": FLAG,
    "iIBGamma": (-100, 100), "iIBSaturation": (-100, 100), "iIBHue": (-100, 100),
    "iIMSharpen": FLAG, "iIMSoften": FLAG, "iTxtOvl": FLAG,
    "iTxtOvlXOff": (-1000, 1000), "iTxtOvlYOff": (-1000, 1000), "iTxtOvlRPos": (0, 8),
    "iTxtOvlFrame": (0, 128), "iTxtOvlAlign": (0, 2),
}
# The running number itself counts on past what may be typed; its start
# value is typed only.
OPTION_RANGES = {"iMonSize": (0, 8), "iBrushSize": (1, 128),
                 "iDPInitNumber": (-100000000, 100000000), "iTrayClick": FLAG,
                 "iTrayAction": FLAG, "iUndoBufMB": (100, 8192), "iASTolerance": (0, 255),
                 "iCaptureDelayTime": (0, 3600000)}
# Hotkeys 2-31 run the profile they name: without a name they hold 0.
FIRST_PROFILE_HOTKEY = 2

# The typed ranges of the page fields (as the user types them): a length in
# cm or inch, a delay in seconds; the unit kind tells how the record keeps
# them. Written for the page test by `extremes`.
TYPED_RANGES = [
    # field, low, high, kind ("plain", "length", "scan" = length rounded
    # down to 0.01 cm, "seconds", "decimal" = kept as typed in a float)
    ("iSCWidth", 1, 9999, "plain"), ("iSCHeight", 1, 9999, "plain"),
    ("iSCArea", -9999, 9999, "plain"), ("iSCODelay", 0, 3600, "seconds"),
    ("iSTODpi", 1, 9999, "plain"), ("fSTOWidth", 0.0001, 100000, "scan"),
    ("fSTOHeight", 0.0001, 100000, "scan"), ("fSTOFrame", 0, 100000, "length"),
    ("iSTChangeB", -100, 100, "plain"), ("iSTChangeC", -100, 100, "plain"),
    ("iDPCopies", 1, 100, "plain"), ("iDPZoom", 1, 10000, "plain"),
    ("fDPZoomWidth", 0, 100000, "length"), ("fDPZoomHeight", 0, 100000, "length"),
    ("fDPMargin", -100, 100, "length"), ("iTxtOvlFrame", 0, 128, "plain"),
    ("iTxtOvlXOff", -1000, 1000, "plain"), ("iTxtOvlYOff", -1000, 1000, "plain"),
    ("iPrtNumber", -100000000, 100000000, "plain"), ("iDPInitNumber", -100000000, 100000000, "plain"),
    # The image pages the options pages embed: the resize page's size (in
    # its own unit) and resolution (0: the image's own), the JPEG quality,
    # the five colour adjustments.
    ("fIGNewW", 0.0001, 9999, "decimal"), ("fIGNewH", 0.0001, 9999, "decimal"),
    ("iIGDpi", 0, 9999, "plain"), ("iJPGQuality", 1, 100, "plain"),
    ("iIBBrightness", -100, 100, "plain"), ("iIBContrast", -100, 100, "plain"),
    ("iIBGamma", -100, 100, "plain"), ("iIBSaturation", -100, 100, "plain"),
    ("iIBHue", -100, 100, "plain"),
]


def field(layout, name):
    return next(f for f in layout if f[1] == name)


def text_fields(layout):
    """(offset, width) of every text buffer, face names included."""
    out = []
    for offset, name, kind, count, default in layout:
        if kind.startswith("s"):
            out.append((offset, rt.width(kind)))
        elif kind == "hdr":
            out += [(offset + 65 * i, 65) for i in range(3)]
        elif kind == "font":
            out.append((offset + 28, 32))
        elif kind == "hk":
            out += [(offset + 34 * i + 2, 32) for i in range(32)]
    return out


def read_numbers(rec, layout, name):
    offset, _, kind, count, _ = field(layout, name)
    return list(struct.unpack_from("<" + ("I" if kind == "D" else kind) * count, rec, offset))


def read_number(rec, layout, name):
    return read_numbers(rec, layout, name)[0]


def in_range(r, v):
    if isinstance(r, set):
        return v in r
    if r[0] == "bits":
        return v & ~r[1] == 0
    if r[0] == "float":
        return v in r[3] or r[1] <= v <= r[2]
    if r[0] == "ordered":
        return r[1] <= v <= r[2]
    return r[0] <= v <= r[1]


def ranged_value(rng, r, count):
    """A value within r (a list for an array)."""
    if isinstance(r, tuple) and r[0] == "ordered":
        left, top = rng.randint(r[1], r[2]), rng.randint(r[1], r[2])
        return [left, top, rng.randint(left, r[2]), rng.randint(top, r[2])]
    def one():
        if isinstance(r, set):
            return rng.choice(sorted(r))
        if r[0] == "bits":
            return rng.getrandbits(32) & r[1]
        if r[0] == "float":
            if r[3] and rng.random() < 0.2:
                return rng.choice(sorted(r[3]))
            return as_float(rng.uniform(r[1], r[2]))
        return rng.randint(*r)
    return [one() for _ in range(count)] if count > 1 else one()


def extreme_value(r, count, high):
    """The lowest or highest value of r."""
    if isinstance(r, set):
        v = max(r) if high else min(r)
    elif r[0] == "bits":
        v = r[1] if high else 0
    elif r[0] in ("float", "ordered"):
        v = r[2] if high else r[1]
    else:
        v = r[1] if high else r[0]
    return [v] * count if count > 1 else v


def random_text(rng, n):
    return "".join(rng.choice("abcXYZ019 _-\\:.%") for _ in range(rng.randrange(n)))


def random_value(rng, name, kind, count, ranges):
    """A value the dialogs could have produced."""
    if name in ranges:
        return ranged_value(rng, ranges[name], count)
    if kind.startswith("s"):
        return random_text(rng, rt.width(kind))
    if kind == "hdr":
        return [random_text(rng, 65) for _ in range(3)]
    if kind == "font":
        return struct.pack("<5i8B32s", rng.randint(-99, 99), 0, 0, 0, rng.choice([400, 700]),
                           0, 0, 0, 0, 0, 0, 0, 0, random_text(rng, 32).encode())
    if kind in ("rgb",):
        return [rng.randrange(256) for _ in range(64)]
    if kind == "pal":
        return [rng.getrandbits(32) for _ in range(16)]
    if kind == "hk":
        entries = []
        for i in range(32):
            name = random_text(rng, 32)
            hotkey = rng.getrandbits(16) if name or i < FIRST_PROFILE_HOTKEY else 0
            entries.append(struct.pack("<H", hotkey) + rt.text_bytes(name, 32))
        return b"".join(entries)
    one = {"B": lambda: rng.randrange(256), "b": lambda: rng.randint(-128, 127),
           "h": lambda: rng.randint(-32768, 32767), "H": lambda: rng.getrandbits(16),
           "i": lambda: rng.randint(-2**31, 2**31 - 1), "I": lambda: rng.getrandbits(32),
           "D": lambda: rng.getrandbits(32), "f": lambda: rng.uniform(0.5, 5000.0)}[kind]
    return [one() for _ in range(count)] if count > 1 else one()


def valid_record(rng, layout, size, ranges):
    values = {name: random_value(rng, name, kind, count, ranges)
              for _, name, kind, count, _ in layout if name}
    return rt.record_bytes(layout, size, values)


def fixtures(out):
    folder = os.path.join(out, "records_in")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(os.path.join(out, "records_out"), exist_ok=True)
    listed = []
    rng = random.Random(1021)
    kinds = [("options", OPT_SIZE, OPT_LAYOUT, OPTION_RANGES),
             ("profile", rt.PROFILE_SIZE, rt.PROFILE, PROFILE_RANGES),
             ("sti", rt.STI_SIZE * rt.STI_COUNT, None, None)]
    for prefix, size, layout, ranges in kinds:
        records = {"hostile_ff": b"\xff" * size}
        for i in range(8):
            records["hostile_random%d" % i] = bytes(rng.getrandbits(8) for _ in range(size))
        if layout:
            for i in range(8):
                records["valid_%d" % i] = valid_record(rng, layout, size, ranges)
        else:
            for i in range(4):
                records["valid_%d" % i] = b"".join(
                    rt.text_bytes(random_text(rng, n), n) for _ in range(rt.STI_COUNT) for _, n in rt.STI)
        for name, data in records.items():
            listed.append("%s_%s.bin" % (prefix, name))
            with open(os.path.join(folder, listed[-1]), "wb") as f:
                f.write(data)
    with open(os.path.join(folder, "list.txt"), "w") as f:
        f.write("\n".join(listed) + "\n")
    return 0


def extreme_record(layout, size, ranges, high):
    """Every ranged field at its lowest or highest value, the texts empty or
    full; every page present (ulSteps all 21 bits either way)."""
    values = {}
    for _, name, kind, count, _ in layout:
        if name in ranges:
            values[name] = extreme_value(ranges[name], count, high)
        elif high and kind.startswith("s"):
            values[name] = "x" * (rt.width(kind) - 1)
        elif high and kind == "hdr":
            values[name] = ["h%d" % i + "y" * 62 for i in range(3)]
    if layout is rt.PROFILE:
        # A saving profile needs a file name, and Max or Exact a print size.
        values["ulSteps"] = 0x1FFFFF
        values["szName"] = "Extreme %s" % ("high" if high else "low")
        if not high:
            values["szDSFile"] = "n"
    return rt.record_bytes(layout, size, values)


# Choices a page cannot show, kept and shown as an extra entry: a source and
# a printer that are not installed (or empty, the defaults), a free rotation
# angle, a chained profile that no longer exists, a target no longer listed,
# a scan frame not set yet; a kept aspect that is not the current image's
# (there is none), which only a change of the sizes may replace; and scan
# parameters on with no scan size yet, where the page shows the usual paper.
SPECIAL_PROFILES = {
    "gone": {"szSTSource": "Gone Scanner", "szDPPrinter": "Gone Printer", "iIGRotate": 0x13,
             "fIGAngle": 33.5, "szDXProfile": "Gone Profile", "szDSTarget": "Gone Target",
             "fIGAspect": 1.5, "iIGResize": 1, "iIGUnit": 0, "fIGNewW": 640.0, "fIGNewH": 480.0,
             "iSTOUsePar": 1, "iSTOArea": 1, "fSTOWidth": 20.0, "fSTOHeight": 25.0},
    "empty": {"szSTSource": "", "szDPPrinter": "", "iIGRotate": 0x03, "szDSTarget": "",
              "szDSFname": "", "szDXProfile": "", "iSTOUsePar": 1, "fSTOWidth": 21.0,
              "fSTOHeight": 29.7, "iDPZoomMode": 2, "fDPZoomWidth": 12.5, "iDPPosMode": 1,
              "iDPPrtPos": [0x10, 0x111]},
    "unset": {"iSTOUsePar": 1},
}


def extremes(out):
    """Records for the options-page test: the template, the lowest and
    highest valid values, choices a page cannot show; options at both ends; and
    the typed ranges of the page fields."""
    folder = os.path.join(out, "pages_in")
    os.makedirs(folder, exist_ok=True)
    records = {"profile_template": rt.default_profile(),
               "profile_low": extreme_record(rt.PROFILE, rt.PROFILE_SIZE, PROFILE_RANGES, False),
               "profile_high": extreme_record(rt.PROFILE, rt.PROFILE_SIZE, PROFILE_RANGES, True),
               "options_default": rt.default_options(),
               "options_low": extreme_record(OPT_LAYOUT, OPT_SIZE, OPTION_RANGES, False),
               "options_high": extreme_record(OPT_LAYOUT, OPT_SIZE, OPTION_RANGES, True)}
    for name, values in SPECIAL_PROFILES.items():
        values = dict(values, ulSteps=0x1FFFFF, szName="Special " + name, szDSFile="special_%N")
        records["profile_special_" + name] = rt.record_bytes(rt.PROFILE, rt.PROFILE_SIZE, values)
    for name, data in records.items():
        with open(os.path.join(folder, name + ".bin"), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "typed_ranges.txt"), "w") as f:
        for name, low, high, kind in TYPED_RANGES:
            f.write("%s %r %r %s\n" % (name, low, high, kind))
    return 0


def check_ranges(rec, layout, ranges, label):
    errors = []
    for name, r in ranges.items():
        values = read_numbers(rec, layout, name)
        bad = [v for v in values if not in_range(r, v)]
        if isinstance(r, tuple) and r[0] == "ordered" and not bad:
            if values[2] < values[0] or values[3] < values[1]:
                bad = values
        if bad:
            errors.append("%s: %s = %r out of %r" % (label, name, values, r))
    return errors


def check(out):
    errors = []
    for dpi in (96, 144):
        got = open(os.path.join(out, "defaults_options_%d.bin" % dpi), "rb").read()
        if got != rt.default_options(dpi):
            errors.append("options defaults at %d dpi differ at %s" % (dpi, diff(got, rt.default_options(dpi), OPT_LAYOUT)))
        got = open(os.path.join(out, "defaults_template_%d.bin" % dpi), "rb").read()
        if got != rt.default_profile(dpi):
            errors.append("template at %d dpi differs at %s" % (dpi, diff(got, rt.default_profile(dpi), rt.PROFILE)))
    # The fonts by their numbers, as the tables state them.
    heights = {(n, dpi): struct.unpack_from("<i", open(os.path.join(out, "defaults_%s_%d.bin" % (n, dpi)), "rb").read(), off)[0]
               for n, off in (("options", field(OPT_LAYOUT, "lfFont")[0]), ("template", 4132)) for dpi in (96, 144)}
    expect = {("options", 96): -16, ("options", 144): -24, ("template", 96): -12, ("template", 144): -18}
    if heights != expect:
        errors.append("font heights %r, expected %r" % (heights, expect))

    src, dst = os.path.join(out, "records_in"), os.path.join(out, "records_out")
    names = open(os.path.join(src, "list.txt")).read().split()
    for name in names:
        before = open(os.path.join(src, name), "rb").read()
        after = open(os.path.join(dst, name), "rb").read()
        if name.split("_")[1] == "valid":
            if after != before:
                errors.append("%s: a valid record changed" % name)
            continue
        if name.startswith("sti"):
            for i in range(rt.STI_COUNT):
                offset = i * rt.STI_SIZE
                for _, n in rt.STI:
                    text = after[offset:offset + n]
                    offset += n
                    end = text.find(b"\0")
                    if end < 0 or text[end:] != b"\0" * (n - end):
                        errors.append("%s: binding %d has an unterminated text" % (name, i))
            continue
        layout, ranges = (OPT_LAYOUT, OPTION_RANGES) if name.startswith("options") else (rt.PROFILE, PROFILE_RANGES)
        for offset, n in text_fields(layout):
            text = after[offset:offset + n]
            end = text.find(b"\0")
            if end < 0 or text[end:] != b"\0" * (n - end):
                errors.append("%s: text at %d not terminated and cleared after" % (name, offset))
        errors += check_ranges(after, layout, ranges, name)
        if layout is OPT_LAYOUT:
            hotkeys = field(layout, "hkHotkey")[0]
            for i in range(FIRST_PROFILE_HOTKEY, 32):
                entry = after[hotkeys + 34 * i:hotkeys + 34 * (i + 1)]
                if entry[2] == 0 and entry[:2] != b"\0\0":
                    errors.append("%s: hotkey %d without a profile is not 0" % (name, i))
            for m in ("fMonWidth", "fMonHeight"):
                v = read_number(after, layout, m)
                if not (math.isfinite(v) and v > 0):
                    errors.append("%s: %s = %r" % (name, m, v))
        else:
            for offset, fname, kind, count, _ in layout:
                if fname is None and after[offset:offset + count] != b"\0" * count:
                    errors.append("%s: reserved bytes at %d not 0" % (name, offset))
    for e in errors[:40]:
        print("FAIL: " + e)
    if not errors:
        print("ok: defaults at 96 and 144 dpi, %d sanitized records" % len(names))
    return 1 if errors else 0


def diff(got, want, layout):
    if len(got) != len(want):
        return "size %d, expected %d" % (len(got), len(want))
    for offset, name, kind, count, _ in layout:
        n = rt.width(kind, count)
        if got[offset:offset + n] != want[offset:offset + n]:
            return "%s (offset %d)" % (name, offset)
    return "?"


if __name__ == "__main__":
    sys.exit({"fixtures": fixtures, "check": check, "extremes": extremes}[sys.argv[1]](sys.argv[2]))
