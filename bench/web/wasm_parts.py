#!/usr/bin/env python3
"""What each part of the game's wasm costs, for docs/performance.md.

    python3 wasm_parts.py GAME.wasm GAME.js.symbols

The symbol map is the one emcc writes with --emit-symbol-map (function
index:name, the names as the linker saw them). Every function's body is put
to the library its name comes from (SDL, FreeType, the game, libc++, libc,
Emscripten's glue and Asyncify), and the data segments (the face, tables,
strings) stand apart. Prints, for each part, its bytes and what it adds to
the gzipped file (the part's bytes gzipped at level 9 on their own: the
parts' sum is a little more than the whole file gzipped).
"""
import re
import sys
import zlib

# (part, pattern of a demangled or C name), the first that matches wins.
PARTS = [
    ("Asyncify (the game's sleeps)", r"^asyncify_|^\$?asyncify"),
    ("the game (zodavezo::)", r"zodavezo|^main$|^__main"),
    ("SDL2", r"^SDL_|^Emscripten_|^EMSCRIPTEN_|^_?SDL|^SDL2|^hid|^GAME|^Android|"
             r"^emscripten_joystick|^JOY|^KEY|^Emscripten"),
    ("FreeType", r"^FT_|^ft_|^tt_|^TT_|^sfnt_|^cff_|^gray_|^af_|^ps_|^t1_|^FTC|^ftc|"
                 r"^tt_face|^Load_|^Ins_|^Compute_|^Round_|^Move_|^Direct_|^Project|"
                 r"^Dual_|^Current_|^Read_CVT|^Write_CVT|^Modify_CVT|^Move_CVT|^Norm|"
                 r"^TT_|^gray|^Get_|^Set_|^Ins|^Compute|^Apply|^Init|^func_|^_iup|^iup|"
                 r"^Vertical|^Horizontal|^Free_|^Round|^Fill|^Draw|^Conic|^Cubic|"
                 r"^Line_Up|^Bezier|^Insert|^Finalize|^Decompose|^Convert_Glyph"),
    ("libc++ and its exceptions", r"^std::|^__cxa|^__cxx|^_Unwind|^__gxx|^operator |"
                                  r"^__dynamic_cast|^__class_type|^__si_class|"
                                  r"^__vmi_class|^__fundamental|^__pointer|^__shim|"
                                  r"^abort_message|^demangling|^__libcpp|^_ZN|^_ZS"),
    ("Emscripten's runtime (dyncalls, invokes, stack)", r"^dynCall|^invoke_|^stack|"
                                                        r"^emscripten_|^_emscripten|"
                                                        r"^__wasm|^__em_|^__set_stack|"
                                                        r"^__errno|^em_"),
    ("libc (musl, malloc)", r".*"),
]


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sections(data):
    at = 8
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        yield kind, data[at:at + size]
        at += size


def imported_functions(body):
    count, at = leb(body, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            length, at = leb(body, at)
            at += length
        kind = body[at]
        at += 1
        if kind == 0:
            _, at = leb(body, at)
            functions += 1
        elif kind == 1:
            at += 1
            flags, at = leb(body, at)
            _, at = leb(body, at)
            if flags & 1:
                _, at = leb(body, at)
        elif kind == 2:
            flags, at = leb(body, at)
            _, at = leb(body, at)
            if flags & 1:
                _, at = leb(body, at)
        elif kind == 3:
            at += 2
        else:
            _, at = leb(body, at)  # a tag
    return functions


def function_bodies(body):
    count, at = leb(body, 0)
    for _ in range(count):
        size, at = leb(body, at)
        yield body[at:at + size]
        at += size


def part_of(name):
    for part, pattern in PARTS:
        if re.search(pattern, name):
            return part
    return PARTS[-1][0]


def main():
    wasm_path, symbols_path = sys.argv[1:3]
    with open(wasm_path, "rb") as wasm:
        data = wasm.read()
    names = {}
    with open(symbols_path, encoding="utf-8", errors="replace") as symbols:
        for line in symbols:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                names[int(index)] = name
    imports = 0
    parts = {}
    other = {}
    for kind, body in sections(data):
        if kind == 2:
            imports = imported_functions(body)
        elif kind == 10:
            for i, code in enumerate(function_bodies(body)):
                name = names.get(imports + i, names.get(i, "?"))
                parts.setdefault(part_of(name), []).append(code)
        elif kind == 11:
            other["data (the face, tables, texts)"] = [body]
        elif kind != 0:
            other.setdefault("types, imports, exports, tables", []).append(body)
        else:
            other.setdefault("names and custom sections", []).append(body)
    whole = len(zlib.compress(data, 9))
    print(f"{wasm_path}: {len(data)} bytes, {whole} gzipped")
    rows = [(name, b"".join(chunks)) for name, chunks in {**parts, **other}.items()]
    for name, chunk in sorted(rows, key=lambda row: -len(row[1])):
        print(f"  {name:50} {len(chunk):8} bytes {len(zlib.compress(chunk, 9)):8} gzipped")


if __name__ == "__main__":
    main()
