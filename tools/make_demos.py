#!/usr/bin/python3
"""Writes the demo samplings of examples/: one file (set) of each sampling format.

    /usr/bin/python3 tools/make_demos.py [--converter PATH | --no-project] [OUTPUT_FOLDER]

- CN_SA_01.LOG .. CN_SA_04.LOG: a binary sensor value log of a dryMate cellar
  controller with its status, parameter and memory card logs (4 days, 60 s);
- zelmatic_wintergarten.csv: a Zelmatic CSV export of a conservatory (7 days, 5 min);
- drymate_vis_keller.csv: a dryMate-VIS export (5 days, 5 min).

The weather is a small physical model (daily temperature cycle, a slowly drifting
dew point, absolute humidity from the Magnus formula) driven by a fixed random seed,
so every run writes the same bytes. Then demo.gpx is made from the binary set by
the converter (build/tools/trendolyx-convert unless --converter names another),
which is the same as

    build/tools/trendolyx-convert --yes examples/CN_SA_01.LOG examples/demo.gpx

Python standard library only.
"""

import datetime
import math
import os
import random
import struct
import subprocess
import sys
import zoneinfo

BERLIN = zoneinfo.ZoneInfo("Europe/Berlin")
GAP = 0xBAADF00D
SIGNATURE = b"Climnova SampleFile (C)2014 Vestrik GmbH V40" + b" " * 20
TIME_BASE = 946684800  # 2000-01-01 00:00 UTC; the logs count their start from it
assert len(SIGNATURE) == 64


# --- climate ---------------------------------------------------------------

def saturation_hpa(t):
    """Saturation vapour pressure over water (Magnus formula)."""
    return 6.112 * math.exp(17.62 * t / (243.12 + t))


def abs_humidity(t, rh):
    """Mixing ratio in g/kg at sea level pressure from temperature and rel. humidity."""
    e = rh / 100.0 * saturation_hpa(t)
    return 622.0 * e / (1013.25 - e)


def rel_humidity(t, x):
    """Relative humidity in % of air at t °C holding x g/kg."""
    e = x * 1013.25 / (622.0 + x)
    return min(99.0, 100.0 * e / saturation_hpa(t))


def measured(rng, t, x):
    """What an inside sensor reports of air at t °C holding x g/kg: a little noise
    on temperature and humidity. Returns temperature, rel. and abs. humidity."""
    t, x = t + rng.gauss(0.0, 0.03), x + rng.gauss(0.0, 0.015)
    return t, rel_humidity(t, x), x


class Smooth:
    """A slowly wandering value: red noise, mean reverting."""

    def __init__(self, rng, sigma, tau_steps):
        self.rng, self.sigma, self.keep, self.v = rng, sigma, 1.0 - 1.0 / tau_steps, 0.0

    def step(self):
        self.v = self.v * self.keep + self.rng.gauss(0.0, self.sigma)
        return self.v


class Weather:
    """Autumn weather: daily temperature cycle around day means, and a dew point
    that stays a few degrees below the night's low, so mornings are foggy."""

    def __init__(self, rng, day_means, amplitude, dew_depression, step_s):
        self.day_means, self.amplitude, self.dew_depression = day_means, amplitude, dew_depression
        per_hour = 3600 / step_s
        self.t_noise = Smooth(rng, 0.08, 2 * per_hour)
        self.d_noise = Smooth(rng, 0.06, 4 * per_hour)

    def at(self, hours):
        day = hours / 24.0
        i = min(int(day), len(self.day_means) - 2)
        f = day - i
        mean = self.day_means[i] * (1 - f) + self.day_means[i + 1] * f
        t = mean + self.amplitude * math.cos(2 * math.pi * (hours % 24 - 15) / 24) + self.t_noise.step()
        dew = mean - self.amplitude - self.dew_depression + self.d_noise.step()
        return t, rel_humidity(t, abs_humidity(dew, 100.0))


# --- binary logs -----------------------------------------------------------

def log_header(kind, columns, records, interval, start_epoch, oldest_slot, descriptors=(), names=()):
    """The 3008-byte header block of a log whose ring holds exactly `records` slots."""
    h = bytearray(3008)
    k = kind.encode("latin-1")
    h[0:len(k)] = k
    data_size = 4 * columns * records
    struct.pack_into("<iiii", h, 36, columns, 0, 0, 0)
    struct.pack_into("<i", h, 44, records - 1)  # last slot of the ring
    struct.pack_into("<i", h, 48, interval)
    struct.pack_into("<i", h, 52, data_size)
    for j, (vtype, decimals, factor, divisor, offset) in enumerate(descriptors):
        h[256 + 128 * j] = vtype
        h[259 + 128 * j] = decimals
        struct.pack_into("<iii", h, 272 + 128 * j, factor, divisor, offset)
    for j, name in enumerate(names):
        n = name.encode("latin-1")[:31]
        h[2240 + 32 * j:2240 + 32 * j + len(n)] = n
    start_offset = start_epoch - TIME_BASE
    struct.pack_into("<I", h, 2756, TIME_BASE)
    struct.pack_into("<i", h, 2764, 4 * columns * oldest_slot)
    struct.pack_into("<Ii", h, 2772, start_offset, start_offset)
    struct.pack_into("<i", h, 2780, records)
    return bytes(h)


def write_log(path, header, rows, oldest_slot):
    """Rows in time order, each a list of 32-bit words, laid into a full ring whose
    oldest record sits in `oldest_slot`: the controller has wrapped around."""
    ring = [None] * len(rows)
    for k, row in enumerate(rows):
        ring[(oldest_slot + k) % len(rows)] = row
    with open(path, "wb") as f:
        f.write(SIGNATURE)
        f.write(header)
        for row in ring:
            f.write(struct.pack("<%dI" % len(row), *row))


def s32(v):
    return v & 0xFFFFFFFF


def f32(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


# Status words of the controller: sub-states of the automatic mode.
SUB_RUNNING, SUB_OK, SUB_FROST, SUB_TOO_HOT, SUB_TOO_COLD, SUB_ADVERSE = 1, 9, 11, 12, 18, 20


class CellarController:
    """Switches the cellar fan: on when the outside air is drier than the inside air
    by the switch-on hysteresis, off again when the difference falls below the
    switch-off hysteresis; frost, cold, heat and a dry cellar keep it off. It
    decides once per control time and holds its state in between."""

    def __init__(self, p, step_s):
        self.p, self.running, self.sub = p, False, None
        self.hold = max(1, p["control_time"] * 60 // step_s)
        self.steps = 0

    def decide(self, t_out, x_out, t_in, rh_in, x_in):
        self.steps += 1
        if self.sub is not None and self.steps % self.hold:
            return self.sub
        self.sub = self._decide(t_out, x_out, t_in, rh_in, x_in)
        return self.sub

    def _decide(self, t_out, x_out, t_in, rh_in, x_in):
        p = self.p
        if t_out <= p["frost"]:
            sub = SUB_FROST
        elif t_out < 4.0 or t_in < p["min_temp"]:
            sub = SUB_TOO_COLD
        elif t_out > p["max_temp"]:
            sub = SUB_TOO_HOT
        elif rh_in < p["min_hum"]:
            sub = SUB_OK
        elif x_in - x_out > (p["hyst_off"] if self.running else p["hyst_on"]):
            sub = SUB_RUNNING
        else:
            sub = SUB_ADVERSE
        self.running = sub == SUB_RUNNING
        return sub


CELLAR_PARAMS = dict(min_hum=55.0, max_hum=70.0, min_temp=10.0, max_temp=25.0, frost=2.0,
                     control_time=15, hyst_on=1.5, hyst_off=0.5, off_t_in=0.3, off_t_out=-0.2,
                     off_h_in=1.5, off_h_out=0.0)

BINARY_NAMES = ["abs. Feuchte Aussen", "Temp Aussen", "rel. Feuchte Aussen",
                "abs. Feuchte Innen", "Temp Innen", "rel. Feuchte Innen",
                "abs. Feuchte Innen Zone I", "Temp Innen Zone I", "rel. Feuchte Innen Zone I"]
# (value type, decimals, factor, divisor, offset) per column, a mix of the encodings
# the controllers use: floats, signed hundredths, unsigned tenths, offset and factor.
BINARY_DESCRIPTORS = [(8, 1, 0, 0, 0), (3, 1, 0, 100, 0), (2, 0, 0, 10, 0),
                      (8, 1, 0, 0, 0), (3, 1, 0, 100, 0), (2, 0, 0, 10, 0),
                      (8, 1, 0, 0, 0), (5, 1, 0, 10, -400), (4, 0, 5, 100, 0)]


def make_binary_set(folder, rng):
    step, days = 60, 4
    n = days * 24 * 3600 // step
    start = datetime.datetime(2024, 10, 7, 0, 0, tzinfo=BERLIN)
    start_epoch = int(start.timestamp())
    oldest = 1717
    weather = Weather(rng, [10.5, 8.0, 6.5, 9.5, 11.0], 5.0, 1.5, step)
    ctl = CellarController(CELLAR_PARAMS, step)
    t_in, x_in = 14.0, 8.4
    t_z, x_z = 16.5, 7.6
    gap = range(2 * 1440 + 11 * 60 + 20, 2 * 1440 + 11 * 60 + 32)  # power cut, day 3 late morning
    alarm = range(gap.stop, gap.stop + 6)  # sensor settling after the power came back
    manual = range(1 * 1440 + 16 * 60, 1 * 1440 + 17 * 60)  # someone pressed "fan on", day 2
    sensor_rows, status_rows = [], []
    for k in range(n):
        hours = k * step / 3600.0
        t_out, rh_out = weather.at(hours)
        x_out = abs_humidity(t_out, rh_out)
        rh_in = rel_humidity(t_in, x_in)
        sub = ctl.decide(t_out, x_out, t_in, rh_in, x_in)
        fan = ctl.running or k in manual
        # The cellar: walls give off moisture and hold the temperature; the fan
        # pulls both towards the outside air.
        x_in += 0.0012 + (0.012 * (x_out - x_in) if fan else 0.0)
        t_in += 0.0006 * (14.3 - t_in) + (0.0008 * (t_out - t_in) if fan else 0.0)
        x_z += 0.0004 * (x_in - 0.8 - x_z)
        t_z += 0.0008 * (16.5 + 0.6 * math.cos(2 * math.pi * (hours % 24 - 19) / 24) - t_z)
        rh_z = rel_humidity(t_z, x_z)
        if k in gap:
            sensor_rows.append([GAP] + [0] * 8)
            status_rows.append([GAP, 0, 0, 0, 0])
            continue
        m_in, m_z = measured(rng, t_in, x_in), measured(rng, t_z, x_z)
        sensor_rows.append([
            f32(x_out), s32(round(t_out * 100)), round(rh_out * 10),
            f32(m_in[2]), s32(round(m_in[0] * 100)), round(m_in[1] * 10),
            f32(m_z[2]), s32(round(m_z[0] * 10) + 400), round(m_z[1] * 20)])
        mode = 200 if k in manual else 100
        status_rows.append([s32(k * step), 1, mode, s32(sub), 1 if k in alarm else 0])

    write_log(os.path.join(folder, "CN_SA_01.LOG"),
              log_header("SENSORWERTE", 9, n, step, start_epoch, oldest, BINARY_DESCRIPTORS, BINARY_NAMES),
              sensor_rows, oldest)
    write_log(os.path.join(folder, "CN_SA_02.LOG"),
              log_header("STATUS LOG", 5, n, step, start_epoch, oldest,
                         names=["Zeit", "Zeitplan", "Modus", "Zustand", "Alarm"]),
              status_rows, oldest)

    # Two parameter records: the owner raised the humidity limit on day 1;
    # the newer record is the one in force.
    def param_row(p, max_hum):
        return [0, round(p["min_hum"] * 200), round(max_hum * 200), round(p["min_temp"] * 100),
                round(p["max_temp"] * 100), round(p["frost"] * 100), p["control_time"],
                round(p["hyst_on"] * 1000), round(p["hyst_off"] * 1000), s32(round(p["off_t_in"] * 100)),
                s32(round(p["off_t_out"] * 100)), s32(round(p["off_h_in"] * 200)),
                s32(round(p["off_h_out"] * 200)), 0, 0, 2]

    p = CELLAR_PARAMS
    write_log(os.path.join(folder, "CN_SA_03.LOG"),
              log_header("PARAMETER", 16, 2, 86400, start_epoch - 86400, 0),
              [param_row(p, 65.0), param_row(p, p["max_hum"])], 0)
    write_log(os.path.join(folder, "CN_SA_04.LOG"),
              log_header("PARAMETER SDKARTE", 4, 1, 86400, start_epoch, 0),
              [[step // 60, 0, 0, 0]], 0)


# --- Zelmatic CSV ----------------------------------------------------------

def make_zelmatic_csv(folder, rng):
    """A conservatory: the sun heats it strongly around noon, a heater keeps it
    above 16 °C at night; the outside radio sensor drops out now and then."""
    step, days = 300, 7
    n = days * 24 * 3600 // step
    start = datetime.datetime(2024, 10, 14, 0, 0, tzinfo=BERLIN)
    weather = Weather(rng, [12.0, 13.5, 11.0, 9.0, 10.0, 12.5, 14.0, 13.0, 12.0], 4.5, 2.5, step)
    sun = [0.9, 0.4, 1.0, 0.7, 0.2, 0.8, 1.0, 0.6]
    cloud = Smooth(rng, 0.05, 6)
    t_in, x_in, heating = 18.0, 8.5, False
    dropouts = {int(n * f) + i for f in (0.23, 0.61) for i in range(4)}
    lines = ["Climnova Wintergarten",
             "Datum/Zeit;Temp Innen;Feuchte Innen;Temp Aussen;Feuchte Aussen;Heizung"]
    for k in range(n):
        hours = k * step / 3600.0
        t_out, rh_out = weather.at(hours)
        h = hours % 24
        gain = max(0.0, math.sin(math.pi * (h - 7.5) / 11)) * sun[int(hours // 24)] * (1 + cloud.step())
        heating = t_in < 17.0 if heating else t_in < 16.0
        t_in += 0.08 * (t_out - t_in) + 1.1 * gain + (0.9 if heating else 0.0)
        x_in += 0.05 * (abs_humidity(t_out, rh_out) + 1.2 - x_in)
        rh_in = rel_humidity(t_in, x_in)
        when = start + datetime.timedelta(seconds=k * step)
        out = ";" if k in dropouts else "%.1f;%.0f" % (t_out, rh_out)
        lines.append("%s;%.1f;%.0f;%s;%d" % (when.strftime("%d.%m.%Y %H:%M:%S"), t_in, rh_in, out,
                                             100 if heating else 0))
    with open(os.path.join(folder, "zelmatic_wintergarten.csv"), "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("latin-1"))


# --- dryMate-VIS -----------------------------------------------------------

def fixed(text, length):
    b = text.encode("latin-1")
    assert len(b) <= length, (text, len(b), length)
    return b + b" " * (length - len(b))


VIS_WORDS = {SUB_OK: "OPTIMAL", SUB_RUNNING: "LÜFTEN EIN", SUB_ADVERSE: "LÜFTEN AUS",
             SUB_FROST: "FROST", SUB_TOO_COLD: "ZU KALT", SUB_TOO_HOT: "ZU WARM"}


def make_drymate_vis(folder, rng):
    step, days = 300, 5
    n = days * 24 * 3600 // step
    start = datetime.datetime(2024, 10, 1, 0, 5, tzinfo=BERLIN)
    weather = Weather(rng, [13.0, 11.5, 9.0, 7.5, 10.0, 12.0, 12.0], 5.5, 1.2, step)
    p = dict(CELLAR_PARAMS, min_hum=60.0, max_hum=70.0, min_temp=10.0)
    ctl = CellarController(p, step)
    t_in, x_in = 13.6, 8.9
    sensor_error = range(3 * 288 + 40, 3 * 288 + 49)  # outside sensor unplugged for 45 min
    out = [b"\n",
           fixed("dryMate-VIS Kellerlüftung  SN 40-1172", 48) + b"\n",
           fixed("Keller Nord", 16) + b"\n",
           fixed("MinTemp;MaxTemp;Frostschutz;MinFeuchte;MaxFeuchte;HystEin;HystAus;"
                 "-;-;Intervall", 83) + b"\n",
           b"10.0;25.0;2.0;60;70;1.5;0.5;0;0;0:05:00\n",  # no padding: field 9 is read as a time
           b"Firmware 2.31\n",
           fixed("Datum;Uhrzeit;Temp. Innen;rel. Feuchte Innen;abs. Feuchte Innen;Temp. Aussen;"
                 "rel. Feuchte Aussen;abs. Feuchte Aussen;Status", 191) + b"\n"]
    assert [len(x) for x in out] == [1, 49, 17, 84, 40, 14, 192]
    for k in range(n):
        hours = k * step / 3600.0
        t_out, rh_out = weather.at(hours)
        x_out = abs_humidity(t_out, rh_out)
        rh_in = rel_humidity(t_in, x_in)
        sub = ctl.decide(t_out, x_out, t_in, rh_in, x_in)
        x_in += 0.006 + (0.06 * (x_out - x_in) if ctl.running else 0.0)
        t_in += 0.003 * (13.8 - t_in) + (0.02 * (t_out - t_in) if ctl.running else 0.0)
        when = start + datetime.timedelta(seconds=k * step)
        inside = "%5.1f;%4.0f;%5.1f" % measured(rng, t_in, x_in)
        if k in sensor_error:
            outside, word = "  n/a;  n/a;  n/a", "ERR AUSSEN"
        else:
            outside, word = "%5.1f;%4.0f;%5.1f" % (t_out, rh_out, x_out), VIS_WORDS[sub]
        line = "%s;%s;%s;%s;" % (when.strftime("%d.%m.%Y"), when.strftime("%H:%M"), inside, outside)
        out.append(line.encode("latin-1") + fixed(word, 10) + b"\n")
    with open(os.path.join(folder, "drymate_vis_keller.csv"), "wb") as f:
        f.write(b"".join(out))


def make_demo_project(folder, converter):
    """demo.gpx from the binary set, by the converter: the program's own importer
    and project writer, companion files loaded."""
    if not converter or not os.access(converter, os.X_OK):
        print("No converter found: build it, then run\n  trendolyx-convert --yes %s %s"
              % (os.path.join(folder, "CN_SA_01.LOG"), os.path.join(folder, "demo.gpx")))
        return
    subprocess.run([converter, "--yes", os.path.join(folder, "CN_SA_01.LOG"), os.path.join(folder, "demo.gpx")],
                   check=True)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    args = sys.argv[1:]
    converter = os.path.join(root, "build", "tools", "trendolyx-convert")
    if args[:1] == ["--converter"] and len(args) >= 2:
        converter, args = args[1], args[2:]
    elif args[:1] == ["--no-project"]:
        converter, args = None, args[1:]
    folder = args[0] if args else os.path.join(root, "examples")
    os.makedirs(folder, exist_ok=True)
    make_binary_set(folder, random.Random(701))
    make_zelmatic_csv(folder, random.Random(702))
    make_drymate_vis(folder, random.Random(703))
    make_demo_project(folder, converter)


if __name__ == "__main__":
    main()
