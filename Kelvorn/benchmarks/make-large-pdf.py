#!/usr/bin/env python3
"""Writes a large layered PDF for the benchmark: a few optional-content groups among about 500,000 objects.

Usage: make-large-pdf.py OUTPUT [--object-streams] [--objects N] [--payload BYTES]

Every object is reachable from the catalog (through arrays of references), so a full rewrite has to carry all
of them. With --object-streams the objects sit in object streams of 100 and the file ends in a
cross-reference stream; otherwise every object is plain and the file ends in a classic table.
"""
import argparse

GROUP_NAMES = ["Cut", "Crease", "Varnish", "White"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--object-streams", action="store_true")
    parser.add_argument("--objects", type=int, default=500_000)
    parser.add_argument("--payload", type=int, default=380)
    args = parser.parse_args()

    # Numbering: 1 catalog, 2 pages, 3 page, 4.. groups, then the arrays of references, then the payload.
    first_group = 4
    first_array = first_group + len(GROUP_NAMES)
    per_array = 1000
    payload_count = args.objects - first_array - (args.objects // per_array + 1)
    arrays = (payload_count + per_array - 1) // per_array
    first_payload = first_array + arrays
    last = first_payload + payload_count - 1

    filler = ("Lorem ipsum dolor sit amet " * (args.payload // 27 + 1))[: args.payload]
    groups = " ".join(f"{first_group + i} 0 R" for i in range(len(GROUP_NAMES)))
    array_refs = " ".join(f"{first_array + i} 0 R" for i in range(arrays))

    def body(n):
        if n == 1:
            return (f"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [{groups}] /D << /Order [{groups}] >> >>"
                    f" /Payload [{array_refs}] >>")
        if n == 2:
            return "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
        if n == 3:
            return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"
        if n < first_array:
            return f"<< /Type /OCG /Name ({GROUP_NAMES[n - first_group]}) /Intent /View >>"
        if n < first_payload:
            start = first_payload + (n - first_array) * per_array
            end = min(start + per_array, last + 1)
            return "[" + " ".join(f"{k} 0 R" for k in range(start, end)) + "]"
        return f"<< /Kind /Payload /Index {n} /Text ({filler}) >>"

    with open(args.output, "wb") as out:
        offset = 0

        def write(text):
            nonlocal offset
            data = text.encode("latin-1")
            out.write(data)
            offset += len(data)

        write("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        if not args.object_streams:
            offsets = [0] * (last + 1)
            for n in range(1, last + 1):
                offsets[n] = offset
                write(f"{n} 0 obj\n{body(n)}\nendobj\n")
            start = offset
            lines = [f"xref\n0 {last + 1}\n0000000000 65535 f\r\n"]
            lines += [f"{offsets[n]:010d} 00000 n\r\n" for n in range(1, last + 1)]
            write("".join(lines))
            write(f"trailer\n<< /Size {last + 1} /Root 1 0 R >>\nstartxref\n{start}\n%%EOF\n")
            return

        # Objects 1..last in object streams numbered after them; then the cross-reference stream.
        entries = {}
        stream_number = last
        numbers = list(range(1, last + 1))
        for chunk_start in range(0, len(numbers), 100):
            chunk = numbers[chunk_start:chunk_start + 100]
            stream_number += 1
            header, parts, position = [], [], 0
            for index, n in enumerate(chunk):
                text = body(n) + "\n"
                header.append(f"{n} {position}")
                parts.append(text)
                position += len(text)
                entries[n] = (2, stream_number, index)
            head = " ".join(header) + "\n"
            content = head + "".join(parts)
            entries[stream_number] = (1, offset, 0)
            write(f"{stream_number} 0 obj\n<< /Type /ObjStm /N {len(chunk)} /First {len(head)} /Length {len(content)} >>\n"
                  f"stream\n{content}\nendstream\nendobj\n")
        xref_number = stream_number + 1
        entries[xref_number] = (1, offset, 0)
        data = bytearray()
        for n in range(0, xref_number + 1):
            kind, field2, field3 = entries.get(n, (0, 0, 65535 if n == 0 else 0))
            data += bytes([kind]) + field2.to_bytes(4, "big") + field3.to_bytes(2, "big")
        start = offset
        write(f"{xref_number} 0 obj\n<< /Type /XRef /Size {xref_number + 1} /W [1 4 2] /Root 1 0 R /Length {len(data)} >>\n"
              "stream\n")
        out.write(bytes(data))
        offset += len(data)
        write(f"\nendstream\nendobj\nstartxref\n{start}\n%%EOF\n")


if __name__ == "__main__":
    main()
