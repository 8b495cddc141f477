#!/usr/bin/env python3
"""Makes data/station/dxcalls.dat, the station's call-prefix table, from the
amateur-radio country file cty.dat (Debian package hamradio-files, MIT).

Each record is "PREFIX,LATITUDE,LONGITUDE" in whole degrees, longitude
positive west (as cty.dat gives it). The station reads the first three
characters of a prefix and takes, for a callsign, the last record whose
prefix is not greater than the callsign's first characters. So the table is
made over the first three characters of every possible callsign: each one
is given the place of the longest cty.dat prefix it begins with (one that
no prefix holds goes with the one before it), and a record is written where
the place changes, in ascending order. US and Canadian calls are
looked up by call area, "#" and the area digit and "*" and the area digit,
placed at the middle of each area; they come first. The file ends with the
record "END".

The place changes more often than the 450-record table holds. Until the
records fit, the record whose loss places fewest callsigns wrong is left
out (its callsigns then fall to the record before it). What a callsign
counts is how many real callsigns begin with its three characters (the
active callsigns of MASTER.SCP, beside cty.dat in hamradio-files), and each
country's main prefix (cty.dat's primary prefix: KP4 Puerto Rico, TG
Guatemala, EA8 the Canaries) counts far more than any number of
callsigns, so that every main prefix keeps its country first. Callsigns
that the station looks up by call area (US and Canadian) count nothing
here. Among equal losses the record whose callsigns move least goes first.

Usage: make_dxcalls.py [CTY_DAT [MASTER_SCP]] > data/station/dxcalls.dat
"""
import itertools
import math
import re
import sys

CAPACITY = 450  # records the station's table holds, "END" included
CHARACTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
NO_PLACE = (0, 0)
MAIN_PREFIX = 1e6  # the worth of a country's main prefix, above any count of callsigns

# Middle of each US call area (the states of the area) and of each
# Canadian call area (its province), whole degrees, longitude west.
US_AREAS = {0: (42, 97), 1: (43, 71), 2: (42, 75), 3: (40, 77), 4: (34, 83),
            5: (33, 96), 6: (37, 120), 7: (42, 114), 8: (41, 83), 9: (41, 88)}
CANADIAN_AREAS = {1: (45, 63), 2: (47, 72), 3: (45, 79), 4: (50, 97), 5: (52, 106),
                  6: (53, 114), 7: (50, 123), 8: (62, 114), 9: (46, 66)}


def whole_degrees(value):
    """Nearest whole degree; a place within half a degree of the equator or
    the prime meridian keeps one degree on its side, since the station
    takes 0 for "no position"."""
    degrees = int(round(value))
    if degrees == 0:
        degrees = 1 if value >= 0 else -1
    return degrees


def read_prefixes(text):
    """The place of each cty.dat prefix (cut to three characters; where
    several share those, the shortest prefix wins), and each country's main
    prefix with its place."""
    best = {}
    main_prefixes = {}
    for header, aliases in re.findall(r"^([^\s][^\n]*:)\s*\n(.*?);", text, re.S | re.M):
        fields = [f.strip() for f in header.split(":")]
        primary = fields[7]
        if primary.startswith("*"):  # a WAE-only entity, not DXCC
            continue
        place = (whole_degrees(float(fields[4])), whole_degrees(float(fields[5])))
        main_prefixes[primary] = place
        prefixes = [primary]
        entries = [a.strip() for a in aliases.replace("\n", "").split(",") if a.strip()]
        for alias in entries:
            if not alias.startswith("="):  # "=" marks a single callsign
                prefixes.append(re.sub(r"[\(\[<{~].*$", "", alias))
        for prefix in prefixes:
            if prefix and "/" not in prefix:
                key = prefix[:3]
                if key not in best or len(prefix) < best[key][0]:
                    best[key] = (len(prefix), place)
    # A longer prefix cut to three characters would take all the callsigns
    # of those three (LU1Z would take every LU1 call): it stays out where a
    # shorter prefix holds them.
    places = {key: place for key, (length, place) in best.items()
              if length <= 3 or not (best.get(key[:2]) or best.get(key[:1]))}
    return places, main_prefixes


def by_call_area(key):
    """Whether the station looks a callsign beginning with `key` up by its
    call area instead of the table (US and Canadian calls)."""
    p2 = key[:2]
    return (p2 in ("VE", "VA") or "A9" < p2 < "AH" or "K/" < p2 < "KH"
            or "N/" < p2 < "NH" or "W/" < p2 < "WH")


def count_calls(text):
    """How many callsigns of MASTER.SCP begin with each three characters
    the table is looked up by."""
    counts = {}
    for line in text.splitlines():
        call = line.strip()
        if len(call) < 3 or call.startswith("#") or "/" in call or by_call_area(call):
            continue
        counts[call[:3]] = counts.get(call[:3], 0) + 1
    return counts


def all_keys():
    return ["".join(k) for k in itertools.product(CHARACTERS, repeat=3)]


def true_places(places):
    """The place of every three-character key (NO_PLACE: no callsign's)."""
    return [places.get(key) or places.get(key[:2]) or places.get(key[:1]) or NO_PLACE
            for key in all_keys()]


def main_head(prefix):
    """The characters of a main prefix that the table can tell (a part of a
    country, "3Y/b", is looked up as its country's prefix)."""
    return prefix.split("/")[0][:3]


def key_weights(keys, truth, calls, prefix_worths):
    """What placing each key right is worth: its real callsigns, and for
    each (prefix, place, worth) of `prefix_worths` a share of the worth on
    each key of the prefix that belongs to that place."""
    weight = [0.0] * len(keys)
    index = {key: i for i, key in enumerate(keys)}
    for i, key in enumerate(keys):
        if not by_call_area(key):
            weight[i] = calls.get(key, 0)
    for prefix, place, worth in prefix_worths:
        head = main_head(prefix)
        held = [i for i, key in enumerate(keys) if key.startswith(head)] if len(head) < 3 else [index.get(head)]
        held = [i for i in held if i is not None and truth[i] == place and not by_call_area(keys[i])]
        for i in held:
            weight[i] += worth / len(held)
    return weight


def distance(a, b):
    """Great-circle distance of two (latitude, longitude) places, degrees;
    a place against no place counts as a quarter of the world."""
    if a == NO_PLACE or b == NO_PLACE:
        return 90.0
    lat1, lon1, lat2, lon2 = (math.radians(v) for v in (*a, *b))
    cos_angle = (math.sin(lat1) * math.sin(lat2) +
                 math.cos(lat1) * math.cos(lat2) * math.cos(lon1 - lon2))
    return math.degrees(math.acos(max(-1.0, min(1.0, cos_angle))))


class Table:
    """Records over the sorted keys: record r starts at key starts[r] and
    gives its place to the keys up to the next record's start."""

    def __init__(self, truth, weight):
        self.truth, self.weight = truth, weight
        self.starts, self.places = [], []
        for i, place in enumerate(truth):
            # A key no prefix holds is no callsign's: it goes with the run before.
            if self.places and (self.places[-1] == place or place == NO_PLACE):
                continue
            self.starts.append(i)
            self.places.append(place)

    def span(self, r):
        end = self.starts[r + 1] if r + 1 < len(self.starts) else len(self.truth)
        return range(self.starts[r], end)

    def loss(self, r):
        """What leaving out record r costs: the worth of its keys placed right
        that the record before places wrong, then how far its keys move."""
        if r == 0:
            return (math.inf, math.inf)
        own, before = self.places[r], self.places[r - 1]
        lost = sum(self.weight[i] for i in self.span(r)
                   if self.truth[i] == own) - sum(self.weight[i] for i in self.span(r)
                                                   if self.truth[i] == before)
        return (lost, distance(own, before) * len(self.span(r)))

    def remove(self, r):
        del self.starts[r], self.places[r]
        if r < len(self.starts) and self.places[r] == self.places[r - 1]:
            del self.starts[r], self.places[r]

    def fit(self, room):
        while len(self.starts) > room:
            losses = [self.loss(r) for r in range(len(self.starts))]
            self.remove(min(range(len(losses)), key=losses.__getitem__))

    def place_of(self, prefix):
        """The place the table gives a prefix's first key."""
        first = (main_head(prefix) + "000")[:3]
        index = all_keys().index(first)
        r = max(r for r, start in enumerate(self.starts) if start <= index)
        return self.places[r]

    def right(self, weight):
        """The weight of the keys the table places right."""
        return sum(weight[i] for r in range(len(self.starts)) for i in self.span(r)
                   if self.truth[i] == self.places[r])


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hamradio-files/cty.dat"
    calls_source = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/hamradio-files/MASTER.SCP"
    with open(source, encoding="latin-1") as f:
        places, main_prefixes = read_prefixes(f.read())
    with open(calls_source, encoding="latin-1") as f:
        calls = count_calls(f.read())
    areas = [("#%d" % a, place) for a, place in US_AREAS.items()]
    areas += [("*%d" % a, place) for a, place in CANADIAN_AREAS.items()]
    room = CAPACITY - len(areas) - 1  # "END" takes the last record
    keys = all_keys()
    truth = true_places(places)
    worths = [(prefix, place, MAIN_PREFIX) for prefix, place in main_prefixes.items()]
    table = Table(truth, key_weights(keys, truth, calls, worths))
    table.fit(room)
    main_right = sum(1 for prefix, place in main_prefixes.items()
                     if by_call_area(prefix) or table.place_of(prefix) == place)
    calls_weight = key_weights(keys, truth, calls, [])
    print("dxcalls.dat: %d of %d main prefixes and %d of %d callsigns placed right"
          % (main_right, len(main_prefixes), table.right(calls_weight), sum(calls_weight)),
          file=sys.stderr)
    out = sys.stdout
    # A run of callsigns that starts at the first key of a shorter prefix is
    # named by that prefix.
    named = [(keys[start].rstrip("0") or keys[start], place)
             for start, place in zip(table.starts, table.places)]
    for name, (latitude, longitude) in areas + named:
        out.write("%s,%d,%d\r\n" % (name, latitude, longitude))
    out.write("END,0,0\r\n")


if __name__ == "__main__":
    main()
