#!/usr/bin/env python3
"""Makes data/station/NWSposns.dat, the weather-service observation sites the
station loads with WX cmds G, from the station list of the weather program
(Debian package weather-util-data, ISC licence), and a small sample
observation file NWSDATA.TXT for WX cmds L.

NWSposns.dat, one site a line, fixed columns: 1-5 the identifier (the
4-letter ICAO code), 8-11 latitude DDMM, 13-17 longitude DDDMM (west), 20 on
the place name. The station writes its records as North and West, so only
the sites of the United States and Canada in the northern and western
hemispheres are taken, sorted by identifier.

The sample NWSDATA.TXT gives one observation, in the form the station
reads ("KBWISA 1455 CLR /65/50/2712/123": identifier, report kind, time
HHMM, then temperature / dew point / wind direction in tens of degrees and
speed / the last 3 digits of the pressure in tenths of millibars), for the
first sites that WX cmds G loads around the default view of MAPLIST.ZOL
and for the sites of some large cities. Its values are made up to show the
display: they are no real weather.

Usage: make_nws_sites.py [STATIONS_GZ] [OUTPUT_FOLDER]
"""
import gzip
import math
import os
import re
import sys
import unicodedata

COUNTRIES = (", United States", ", Canada")
# Beside the sites around the default view, the sample has these sites of
# some large cities.
CITY_SITES = ["KORD", "KDFW", "KATL", "KBWI", "KDCA", "KJFK", "KBOS", "KLAX", "KSFO", "KSEA", "KMIA", "KDEN"]
# WX cmds G loads the sites within this range of the cursor, at most 78 of
# them, in the order of the file.
NEAR_RANGE_MI = 256
NEAR_SITES = 20


def read_sites(path):
    """(identifier, latitude, longitude west, place) of each site."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    sites = []
    for block in text.split("\n["):
        ident = re.match(r"\[?([a-z0-9]{4})\]", block)
        description = re.search(r"^description = (.*)$", block, re.M)
        location = re.search(r"^location = \(([-0-9.]+), ([-0-9.]+)\)", block, re.M)
        if not (ident and description and location):
            continue
        place = description.group(1)
        country = next((c for c in COUNTRIES if place.endswith(c)), None)
        if country is None:
            continue
        latitude = math.degrees(float(location.group(1)))
        longitude = -math.degrees(float(location.group(2)))  # the file gives east positive
        if latitude < 0 or longitude < 0 or longitude >= 180:
            continue
        sites.append((ident.group(1).upper(), latitude, longitude, ascii_text(place[: -len(country)])))
    return sorted(sites)


def ascii_text(text):
    """The text in plain ASCII (accents dropped), as the station's files are."""
    return unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode()


def degrees_minutes(value, digits):
    """Whole degrees and minutes, DDMM or DDDMM."""
    minutes = int(round(value * 60))
    return "%0*d%02d" % (digits, minutes // 60, minutes % 60)


def site_line(ident, latitude, longitude, place):
    return "%-5s  %s %s  %s" % (ident, degrees_minutes(latitude, 2), degrees_minutes(longitude, 3), place)


def sample_observation(n, ident):
    """A made-up observation that varies from site to site."""
    temperature = 40 + (n * 7) % 35
    dew_point = temperature - 5 - (n * 3) % 15
    direction = (n * 5) % 36 + 1
    speed = (n * 4) % 25
    pressure = 100 + (n * 13) % 120
    sky = ["CLR", "SCT", "BKN", "OVC"][n % 4]
    return "%sSA 1455 %s /%d/%d/%02d%02d/%03d" % (ident, sky, temperature, dew_point, direction, speed, pressure)


def is_near(site, latitude, longitude):
    """Whether WX cmds G, with the cursor at the position, loads the site."""
    _, site_lat, site_long, _ = site
    lat_reach = NEAR_RANGE_MI / 60
    long_reach = NEAR_RANGE_MI / (math.cos(math.radians(latitude)) * 60)
    return abs(site_lat - latitude) < lat_reach and abs(site_long - longitude) < long_reach


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/weather-util/stations.gz"
    folder = sys.argv[2] if len(sys.argv) > 2 else "data/station"
    sites = read_sites(source)
    with open(os.path.join(folder, "NWSposns.dat"), "w", newline="\r\n") as f:
        for site in sites:
            f.write(site_line(*site) + "\n")
    with open(os.path.join(folder, "MAPLIST.ZOL")) as f:
        view_lat, view_long = (float(f.readline().split(",")[0]) for _ in range(2))
    near = [site[0] for site in sites if is_near(site, view_lat, view_long)][:NEAR_SITES]
    known = {site[0] for site in sites}
    with open(os.path.join(folder, "NWSDATA.TXT"), "w", newline="\r\n") as f:
        for n, ident in enumerate(near + [c for c in CITY_SITES if c in known and c not in near]):
            f.write(sample_observation(n, ident) + "\n")


if __name__ == "__main__":
    main()
