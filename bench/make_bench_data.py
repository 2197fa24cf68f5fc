#!/usr/bin/env python3
"""Makes data for orvanel-bench: a photo tree and history files in the record format.

usage: make_bench_data.py OUT [FOLDERS FILES_PER_FOLDER HISTORY_RECORDS]
  OUT/photos       FOLDERS folders of FILES_PER_FOLDER empty .jpg files (plus one .txt each)
  OUT/history.txt  HISTORY_RECORDS records, holding 90% of the photos' paths
  OUT/pending.txt  the records of every photo of OUT/photos
  OUT/history.lines, OUT/pending.lines  the same paths one per line, for sort and comm
"""
import os
import random
import sys

if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
    print(__doc__)
    sys.exit(0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2)
out = sys.argv[1]
folders = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
per_folder = int(sys.argv[3]) if len(sys.argv) > 3 else 50
history_records = int(sys.argv[4]) if len(sys.argv) > 4 else 1_000_000

photos = os.path.join(out, "photos")
paths = []
for f in range(folders):
    folder = os.path.join(photos, f"{2000 + f // 200}", f"event {f:04d}")
    os.makedirs(folder, exist_ok=True)
    for i in range(per_folder):
        path = os.path.join(folder, f"IMG_{i:05d}.JPG")
        open(path, "wb").close()
        paths.append(path)
    open(os.path.join(folder, "notes.txt"), "wb").close()

random.seed(1)
known = [p for p in paths if random.random() < 0.9]
others = [f"/home/someone/Pictures/old/{n // 1000}/DSC{n:08d}.JPG" for n in range(history_records - len(known))]
history = known + others
random.shuffle(history)


def write(name, items, record):
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        for p in items:
            f.write(f"<FILE>{p}</FILE>" if record else p + "\n")


write("history.txt", history, True)
write("pending.txt", paths, True)
write("history.lines", history, False)
write("pending.lines", paths, False)
print(f"photos: {len(paths)}\nhistory_records: {len(history)}\nnew: {len(paths) - len(known)}")
