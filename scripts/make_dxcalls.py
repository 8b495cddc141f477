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
records fit, the record whose loss moves its callsigns least is left out
(its callsigns then fall to the record before it): the distance between the
two places times the keys of the record times the weight of its place (its
keys and its activity in cty.dat), so that small islands inside a large
country's prefixes give way first; the last record of a place goes last.

Usage: make_dxcalls.py [CTY_DAT] > data/station/dxcalls.dat
"""
import itertools
import math
import re
import sys

CAPACITY = 450  # records the station's table holds, "END" included
CHARACTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
NO_PLACE = (0, 0)
LAST_OF_PLACE = 100  # see loss()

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
    several share those, the shortest prefix wins), and how many entries
    (prefixes and single callsigns) cty.dat gives each place: a measure of
    how active its amateurs are."""
    best = {}
    activity = {}
    for header, aliases in re.findall(r"^([^\s][^\n]*:)\s*\n(.*?);", text, re.S | re.M):
        fields = [f.strip() for f in header.split(":")]
        primary = fields[7]
        if primary.startswith("*"):  # a WAE-only entity, not DXCC
            continue
        place = (whole_degrees(float(fields[4])), whole_degrees(float(fields[5])))
        prefixes = [primary]
        entries = [a.strip() for a in aliases.replace("\n", "").split(",") if a.strip()]
        activity[place] = activity.get(place, 0) + len(entries)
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
    return places, activity


def place_changes(places):
    """(key, place, callsigns) where the place of the three-character keys,
    in ascending order, changes; callsigns counts the keys of the run."""
    records = []
    for key in ("".join(k) for k in itertools.product(CHARACTERS, repeat=3)):
        place = places.get(key) or places.get(key[:2]) or places.get(key[:1]) or NO_PLACE
        # A key no prefix holds is no callsign's: it goes with the run before.
        if records and (records[-1][1] == place or place == NO_PLACE):
            records[-1][2] += 1
        else:
            records.append([key, place, 1])
    return records


def distance(a, b):
    """Great-circle distance of two (latitude, longitude) places, degrees;
    a place against no place counts as a quarter of the world."""
    if a == NO_PLACE or b == NO_PLACE:
        return 90.0
    lat1, lon1, lat2, lon2 = (math.radians(v) for v in (*a, *b))
    cos_angle = (math.sin(lat1) * math.sin(lat2) +
                 math.cos(lat1) * math.cos(lat2) * math.cos(lon1 - lon2))
    return math.degrees(math.acos(max(-1.0, min(1.0, cos_angle))))


def weights(records, activity):
    """How much each place's callsigns count: the three-character keys it
    holds times its activity, square-rooted so that neither swamps."""
    held = {}
    for _, place, callsigns in records:
        held[place] = held.get(place, 0) + callsigns
    return {place: math.sqrt(keys * activity.get(place, 1)) for place, keys in held.items()}


def loss(records, i, weight, records_of_place):
    """What leaving out record i costs: its callsigns move to record i - 1.
    The last record of a place costs a hundred times more, so that as many
    places as possible keep one."""
    _, place, callsigns = records[i]
    if i == 0:
        return math.inf
    cost = distance(place, records[i - 1][1]) * callsigns * weight[place]
    return cost * LAST_OF_PLACE if records_of_place[place] == 1 else cost


def fitted(records, activity, room):
    """The records, thinned out until `room` of them are left."""
    weight = weights(records, activity)
    while len(records) > room:
        records_of_place = {}
        for _, place, _ in records:
            records_of_place[place] = records_of_place.get(place, 0) + 1
        cheapest = min(range(len(records)), key=lambda i: loss(records, i, weight, records_of_place))
        records[cheapest - 1][2] += records[cheapest][2]
        del records[cheapest]
        if cheapest < len(records) and records[cheapest][1] == records[cheapest - 1][1]:
            records[cheapest - 1][2] += records[cheapest][2]
            del records[cheapest]
    return records


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hamradio-files/cty.dat"
    with open(source, encoding="latin-1") as f:
        places, activity = read_prefixes(f.read())
    areas = [("#%d" % a, place) for a, place in US_AREAS.items()]
    areas += [("*%d" % a, place) for a, place in CANADIAN_AREAS.items()]
    room = CAPACITY - len(areas) - 1  # "END" takes the last record
    calls = fitted(place_changes(places), activity, room)
    out = sys.stdout
    # A run of callsigns that starts at the first key of a shorter prefix is
    # named by that prefix.
    named = [(key.rstrip("0") or key, place) for key, place, _ in calls]
    for name, (latitude, longitude) in areas + named:
        out.write("%s,%d,%d\r\n" % (name, latitude, longitude))
    out.write("END,0,0\r\n")


if __name__ == "__main__":
    main()
