#!/usr/bin/env python3
"""The occurrences python3-dateutil finds for recurring events.

Reads a JSON list of rows from stdin, each
  {"lines": ["DTSTART...", "RRULE:..."], "from": s, "to": s, "length": s}
and prints a JSON list with, for each row, the starts (seconds since the
epoch) of the occurrences that overlap [from, to), DTSTART among them as
in iCalendar, or null for a rule dateutil refuses. With "--random SEED COUNT" it makes COUNT random valid rows
first and prints [rows, starts].

dateutil walks a rule from its start until the rule ends or the year
passes datetime.MAXYEAR; a rule that never matches would walk to 9999, so
the last year is set to the window's own for each row.
"""

import datetime
import json
import random
import sys
import warnings

from dateutil import rrule, tz

warnings.simplefilter("ignore")

EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
REAL_MAXYEAR = datetime.MAXYEAR


def seconds(moment):
    if moment.tzinfo is None:
        return int(moment.timestamp())
    return int((moment - EPOCH).total_seconds())


def starts(row):
    last = datetime.datetime.fromtimestamp(row["to"], datetime.timezone.utc).year + 1
    datetime.MAXYEAR = min(REAL_MAXYEAR, last)
    try:
        found = []
        try:
            rules = rrule.rrulestr("\n".join(row["lines"]), compatible=True)
        except ValueError:
            return None
        for moment in rules:
            at = seconds(moment)
            if at >= row["to"]:
                break
            length = row["length"]
            if at + length > row["from"] or (length == 0 and at >= row["from"]):
                found.append(at)
        return found
    finally:
        datetime.MAXYEAR = REAL_MAXYEAR


DAYS = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"]


def pick(chance, values, most):
    if random.random() >= chance:
        return None
    return sorted(set(random.choice(values) for _ in range(random.randint(1, most))))


def part(name, values):
    return "" if values is None else ";%s=%s" % (name, ",".join(str(v) for v in values))


def random_row():
    """A valid rule as iCalendar allows it, in UTC, with a window years
    after its start: the case where entering the walk at the window can
    lose occurrences."""
    freq = random.choice(["SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"])
    start = datetime.datetime(random.randint(1990, 2025), random.randint(1, 12), random.randint(1, 28),
                              random.randint(0, 23), random.choice([0, 15, 30, 59]), random.choice([0, 30]),
                              tzinfo=datetime.timezone.utc)
    rule = "FREQ=" + freq
    interval = random.choice([1, 1, 2, 3, 5, 7, 13])
    if interval > 1:
        rule += ";INTERVAL=%d" % interval
    # dateutil walks a rule second by second, or minute by minute, where
    # nothing lets it skip: no day filters for every second, and no
    # BYSETPOS below a day, whose places may never be there.
    sub_daily = freq in ("SECONDLY", "MINUTELY", "HOURLY")
    days = freq != "SECONDLY"
    if days:
        rule += part("BYMONTH", pick(0.3, range(1, 13), 3))
    if freq == "YEARLY":
        rule += part("BYWEEKNO", pick(0.15, [1, 2, 20, 52, 53, -1, -2], 2))
    if freq in ("YEARLY",):
        rule += part("BYYEARDAY", pick(0.15, [1, 2, 59, 60, 100, 200, 365, 366, -1, -366], 2))
    if days and freq != "WEEKLY":
        rule += part("BYMONTHDAY", pick(0.3, list(range(1, 32)) + [-1, -2, -31], 3))
    # Plain weekdays, or nth ones where the frequency allows: a list that
    # mixes both is read as their union by iCalendar and as their
    # intersection by dateutil.
    if days and random.random() < 0.4:
        if freq in ("MONTHLY", "YEARLY") and random.random() < 0.5:
            nth = [1, 2, 3, -1, -2] + ([20, -10, 53] if freq == "YEARLY" else [5, -5])
            days = sorted(set("%d%s" % (random.choice(nth), random.choice(DAYS)) for _ in range(random.randint(1, 2))))
        else:
            days = sorted(set(random.choice(DAYS) for _ in range(random.randint(1, 3))))
        rule += ";BYDAY=" + ",".join(days)
    rule += part("BYHOUR", pick(0.3, range(24), 3))
    rule += part("BYMINUTE", pick(0.3, range(60), 3))
    rule += part("BYSECOND", pick(0.2, range(60), 2))
    if not sub_daily and random.random() < 0.15:
        rule += part("BYSETPOS", pick(1, [1, 2, -1, -2, 3], 2))
    if random.random() < 0.2:
        rule += ";WKST=" + random.choice(DAYS)
    if random.random() < 0.3:
        rule += ";COUNT=%d" % random.choice([1, 3, 10, 100, 1000, 100000])
    # A window well after the start, as far as dateutil's walk from the
    # start stays short.
    distance, length = {"SECONDLY": (7200, 600), "MINUTELY": (3 * 86400, 6 * 3600),
                        "HOURLY": (400 * 86400, 3 * 86400)}.get(freq, (30 * 365 * 86400, 60 * 86400))
    window = start + datetime.timedelta(seconds=random.randint(0, distance))
    return {"lines": ["DTSTART:" + start.strftime("%Y%m%dT%H%M%SZ"), "RRULE:" + rule],
            "from": seconds(window), "to": seconds(window) + length, "length": 0}


def random_answer():
    # dateutil refuses a rule whose hours, minutes or seconds its grid
    # never reaches, and fails on a few others (an IndexError on some
    # weekday masks): those are drawn again.
    while True:
        row = random_row()
        try:
            found = starts(row)
        except (ValueError, IndexError):
            continue
        if found is not None:
            return row, found


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--random":
        random.seed(int(sys.argv[2]))
        answers = [random_answer() for _ in range(int(sys.argv[3]))]
        json.dump([[row for row, _ in answers], [found for _, found in answers]], sys.stdout)
    else:
        json.dump([starts(row) for row in json.load(sys.stdin)], sys.stdout)


if __name__ == "__main__":
    main()
