#!/usr/bin/env python3
"""Every number named in src/state/object_ids.h lies in an entry of its
kTable, the list the compiler checks for numbers used twice: a number added
above the table but left out of it would escape that check.

Usage: check_id_table.py ROOT"""
import re
import sys


def main():
    text = open(sys.argv[1] + "/src/state/object_ids.h", encoding="utf-8").read()
    head, table = text.split("inline constexpr Numbers kTable[] = {", 1)
    table = table.split("};", 1)[0]
    values = {}
    for statement in re.findall(r"constexpr int (k\w+ = [^;]+);", head):
        for name, value in re.findall(r"(k\w+) = (-?\d+)", statement):
            values[name] = int(value)
    # Counts (how many tiles), not numbers of anything.
    counts = set(re.findall(r"constexpr int (k\w+) = \d+;\s*// a count", head))

    def value_of(expression):
        expression = re.sub(r"\bk\w+\b", lambda m: str(values[m.group(0)]), expression)
        if not re.fullmatch(r"[\d\s+\-]+", expression):
            raise SystemExit("cannot read table entry part: " + expression)
        return eval(expression)  # digits, blanks, + and - only

    ranges = []
    for first, last in re.findall(r"\{([^,{}]+),([^,{}]+),\s*Holder::\w+\}", table):
        ranges.append((value_of(first), value_of(last)))
    if not ranges:
        raise SystemExit("no table entries found")
    missing = [
        f"{name} = {number}"
        for name, number in values.items()
        if name not in counts and not any(a <= number <= b for a, b in ranges)
    ]
    if missing:
        print("numbers outside kTable in src/state/object_ids.h: " + ", ".join(missing))
        return 1
    print(f"{len(values) - len(counts)} numbers, all in the {len(ranges)} entries of kTable")
    return 0


if __name__ == "__main__":
    sys.exit(main())
