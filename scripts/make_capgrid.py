#!/usr/bin/env python3
"""Makes data/station/CAPGRID.dat, the chart grid of the PLOTS menu's CAP
command: the 37 US aeronautical sectional charts of the conterminous US, as
published by the FAA (a work of the US government, public domain), each
with the area its grid of quarter-degree cells covers.

One chart a line, 24 columns: 1-6 the chart's name, 8-12 the latitude of its
north edge, 14-18 the longitude of its west edge (degrees west), 20-21 the
number of grid columns, 23-24 the number of grid rows; the cells are a
quarter degree square. The station reads the list again unless its first
entry begins with "ALB", so the charts are in the order of their names.

The edges are the charts' published limits in whole and half degrees.

Usage: make_capgrid.py > data/station/CAPGRID.dat
"""
import sys

CELL = 0.25  # degrees

# Name, north, south, west, east (degrees; longitudes west).
CHARTS = [
    ("SEATTL", 49, 44.5, 125, 117), ("GRFALL", 49, 44.5, 117, 109), ("BILLIN", 49, 44.5, 109, 101),
    ("TWINCT", 49, 44.5, 101, 93), ("GRNBAY", 48.25, 44, 93, 85), ("LHURON", 48, 44, 85, 77),
    ("MONTRL", 48.25, 44, 77, 69), ("HALIFX", 48, 44, 69, 61),
    ("KLAMTH", 44.5, 40, 125, 117), ("SLCITY", 44.5, 40, 117, 109), ("CHEYEN", 44.5, 40, 109, 101),
    ("OMAHA", 44.5, 40, 101, 93), ("CHICAG", 44, 40, 93, 85), ("DETROI", 44, 40, 85, 77),
    ("NEWYRK", 44, 40, 77, 69),
    ("SANFRN", 40, 36, 125, 118), ("LVEGAS", 40, 35.75, 118, 111), ("DENVER", 40, 35.75, 111, 104),
    ("WICHTA", 40, 36, 104, 97), ("KANSAS", 40, 36, 97, 90), ("STLOUS", 40, 36, 91, 84),
    ("CINCIN", 40, 36, 85, 78), ("WASHDC", 40, 36, 79, 72),
    ("LANGLS", 36, 32, 122, 115), ("PHOENX", 35.75, 31.25, 116, 109), ("ALBUQ", 36, 32, 109, 102),
    ("DALLAS", 36, 32, 102, 95), ("MEMPHS", 36, 32, 95, 88), ("ATLANT", 36, 32, 88, 81),
    ("CHARLO", 36, 32, 81, 75),
    ("ELPASO", 32, 28, 109, 103), ("SANANT", 32, 28, 103, 97), ("HOUSTN", 32, 28, 97, 91),
    ("NORLNS", 32, 28, 91, 85), ("JACKSV", 32, 28, 85, 79), ("BROWNS", 28, 24, 103, 97),
    ("MIAMI", 28, 24, 83, 76),
]


def number(value):
    """A number as short as it reads: 49, 48.25."""
    return ("%.2f" % value).rstrip("0").rstrip(".")


def chart_line(name, north, south, west, east):
    columns = round((west - east) / CELL)
    rows = round((north - south) / CELL)
    return "%-6s %-5s %-5s %2d %2d" % (name, number(north), number(west), columns, rows)


def main():
    assert len(CHARTS) == 37
    for chart in sorted(CHARTS):
        sys.stdout.write(chart_line(*chart) + "\r\n")


if __name__ == "__main__":
    main()
