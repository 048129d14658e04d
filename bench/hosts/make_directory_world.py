#!/usr/bin/env python3
"""Writes a world of N directory objects for timing the administrator host's overview and
tree on a large directory: the shipped world (share/world.json) with its directory grown by
organisational units of up to 1,000 users each, until the directory holds N objects.

    bench/hosts/make_directory_world.py 400000 /tmp/world-400k.json
    time build/release/hosts/vesk-admin/vesk-admin --world /tmp/world-400k.json tree >/dev/null

bench/hosts/time_directory_host.sh runs both commands over a range of sizes."""

import json
import pathlib
import sys

USERS_PER_UNIT = 1000


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    total = int(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    shipped = pathlib.Path(__file__).resolve().parents[2] / "share" / "world.json"
    world = json.loads(shipped.read_text(encoding="utf-8"))
    directory = world["directory"]
    next_id = max([o["id"] for o in directory] + [world.get("nextId", 1)]) + 1
    unit = 0
    while len(directory) < total:
        unit_name = f"OU=Bulk{unit}.O=Acme"
        directory.append({"name": unit_name, "class": "Organizational Unit", "id": next_id,
                          "attributes": {}})
        next_id += 1
        for user in range(USERS_PER_UNIT):
            if len(directory) >= total:
                break
            directory.append({"name": f"CN=user{unit}_{user}.{unit_name}", "class": "User",
                              "id": next_id, "attributes": {}})
            next_id += 1
        unit += 1
    world["nextId"] = next_id
    out.write_text(json.dumps(world), encoding="utf-8")
    print(f"{out}: {len(directory)} directory objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
