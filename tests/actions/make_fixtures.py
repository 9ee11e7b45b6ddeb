#!/usr/bin/python3
"""Makes the document fixtures of the reader tests in the folder given."""
import io
import plistlib
import struct
import sys
import zipfile
import zlib
from pathlib import Path


def hostile_zip(folder):
    with zipfile.ZipFile(folder / "hostile.zip", "w") as z:
        for name in ["*.xml", "[a].xml", "-p", "../x", "/abs", "?.xml", "plain.xml"]:
            z.writestr(name, "entry " + name)


def long_listing_zip(folder):
    # A listing of more than 2 MiB of names.
    with zipfile.ZipFile(folder / "many-names.zip", "w", zipfile.ZIP_STORED) as z:
        stem = "n" * 200
        for i in range(11000):
            z.writestr(f"{stem}{i:06d}", b"")


def zero_entry_zip(folder):
    # 1 GiB of zeros compressed to about a megabyte, then a small entry.
    with zipfile.ZipFile(folder / "zeros.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        with z.open("zeros.bin", "w", force_zip64=True) as entry:
            block = bytes(16 * 1024 * 1024)
            for _ in range(64):
                entry.write(block)
        z.writestr("small.txt", "small entry")


def budget_zip(folder):
    with zipfile.ZipFile(folder / "budget.zip", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("big.bin", bytes(3000))
        z.writestr("small.bin", b"x" * 100)


def non_utf8_zip(folder):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        info = zipfile.ZipInfo("name-\u00e9.txt")
        z.writestr(info, "x")
    data = bytearray(buffer.getvalue())
    # Rewrite the name as Latin-1 bytes and clear the UTF-8 flag.
    utf8 = "name-\u00e9.txt".encode("utf-8")
    latin = "name-\u00e9.txtx".encode("latin-1")  # same length as the UTF-8 form
    assert len(utf8) == len(latin)
    data = data.replace(utf8, latin)
    for signature, flag_offset in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            flags = struct.unpack_from("<H", data, at + flag_offset)[0] & ~0x800
            struct.pack_into("<H", data, at + flag_offset, flags)
            at = data.find(signature, at + 4)
    (folder / "latin1-name.zip").write_bytes(bytes(data))


def docx(folder):
    import docx
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn

    document = docx.Document()
    document.add_paragraph("Quarterly report")
    document.add_heading("Second level", level=2)
    heading9 = document.add_paragraph("Deep heading")
    heading9.style = document.styles["Heading 9"]
    for text in ["First point", "Second point"]:
        item = document.add_paragraph(text)
        properties = item._p.get_or_add_pPr()
        numbering = OxmlElement("w:numPr")
        level = OxmlElement("w:ilvl")
        level.set(qn("w:val"), "0")
        number = OxmlElement("w:numId")
        number.set(qn("w:val"), "1")
        numbering.append(level)
        numbering.append(number)
        properties.append(numbering)
    table = document.add_table(rows=2, cols=3)
    for r, row in enumerate([["Name", "Cost", "Note"], ["Tea", "3", "hot"]]):
        for c, text in enumerate(row):
            table.cell(r, c).text = text
    table.cell(1, 2).add_paragraph("and sweet")
    document.add_paragraph("Closing line")
    document.save(folder / "report.docx")


def xlsx(folder):
    import openpyxl

    book = openpyxl.Workbook()
    first = book.active
    first.title = "Rows"
    for i in range(1, 5001):
        first.append([f"row {i}", i])
    names = ["Rows"]
    for n in range(2, 11):
        sheet = book.create_sheet(f"Sheet number {n}")
        sheet["A1"] = f"sheet {n} text"
        names.append(sheet.title)
    mixed = book["Sheet number 2"]
    mixed["A2"] = True
    mixed["B2"] = False
    mixed["A3"] = "left"
    mixed["C3"] = "right"
    mixed["B4"] = "middle"
    mixed["C4"] = "end"
    mixed["XFD5"] = "last column"
    book.save(folder / "budget.xlsx")

    # Inline strings and cells past the last column, written by hand.
    source = zipfile.ZipFile(folder / "budget.xlsx")
    with zipfile.ZipFile(folder / "wide.xlsx", "w", zipfile.ZIP_DEFLATED) as out:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == "xl/worksheets/sheet3.xml":
                data = (
                    b'<?xml version="1.0" encoding="UTF-8"?>'
                    b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                    b'<row r="1"><c r="A1" t="inlineStr"><is><t>inline text</t></is></c>'
                    b'<c r="XFE1" t="inlineStr"><is><t>past the end</t></is></c>'
                    b'<c r="ZZZZZZZZZZZZ1" t="inlineStr"><is><t>overflowing</t></is></c></row>'
                    b'<row r="2"><c r="A2" t="s"><v>99999</v></c><c r="B2" t="s"><v>x1</v></c>'
                    b'<c r="C2"><v>42</v></c></row>'
                    b'<row r="3"><c t="inlineStr"><is><t>no ref one</t></is></c>'
                    b'<c t="inlineStr"><is><t>no ref two</t></is></c></row>'
                    b'</sheetData></worksheet>'
                )
            out.writestr(item, data)
    source.close()

    # Without the workbook and its relationships the sheets go by file number.
    with zipfile.ZipFile(folder / "budget.xlsx") as source, \
            zipfile.ZipFile(folder / "nameless.xlsx", "w", zipfile.ZIP_DEFLATED) as out:
        for item in source.infolist():
            if item.filename not in ("xl/workbook.xml", "xl/_rels/workbook.xml.rels"):
                out.writestr(item, source.read(item.filename))


PPT_NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
          'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')


def slide_xml(paragraphs):
    body = "".join(f"<a:p><a:r><a:t>{text}</a:t></a:r></a:p>" for text in paragraphs)
    return (f'<?xml version="1.0"?><p:sld {PPT_NS}><p:cSld><p:spTree><p:sp><p:txBody>{body}'
            '</p:txBody></p:sp></p:spTree></p:cSld></p:sld>')


def notes_xml(paragraphs):
    body = "".join(f"<a:p><a:r><a:t>{text}</a:t></a:r></a:p>" for text in paragraphs)
    return (f'<?xml version="1.0"?><p:notes {PPT_NS}><p:cSld><p:spTree><p:sp><p:txBody>{body}'
            '</p:txBody></p:sp></p:spTree></p:cSld></p:notes>')


def rels_xml(target):
    return ('<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            f'<Relationship Id="rId1" Type="layout" Target="../slideLayouts/slideLayout1.xml"/>'
            f'<Relationship Id="rId2" Type="notesSlide" Target="{target}"/></Relationships>')


def pptx(folder):
    with zipfile.ZipFile(folder / "deck.pptx", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "<Types/>")
        for n in range(1, 11):
            z.writestr(f"ppt/slides/slide{n}.xml", slide_xml([] if n == 3 else [f"Slide title {n}", f"Point {n}"]))
        # Slide 2's notes live under another name, found through its relationships.
        z.writestr("ppt/slides/_rels/slide2.xml.rels", rels_xml("../notesSlides/notesOfTwo.xml"))
        z.writestr("ppt/notesSlides/notesOfTwo.xml", notes_xml(["Remember the budget", "2"]))
        z.writestr("ppt/notesSlides/notesSlide1.xml", notes_xml(["1"]))


def entity_bomb(folder):
    # Internal entities that would grow to gigabytes, and an external one.
    levels = ['<!ENTITY l0 "lol lol lol lol lol lol lol lol lol lol">']
    for n in range(1, 10):
        levels.append(f'<!ENTITY l{n} "' + f"&l{n - 1};" * 10 + '">')
    levels.append('<!ENTITY outside SYSTEM "file:///etc/passwd">')
    document = ('<?xml version="1.0"?><!DOCTYPE w:document [' + "".join(levels) + ']>'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
                '<w:p><w:r><w:t>&outside;</w:t></w:r></w:p>'
                '<w:p><w:r><w:t>&l9;</w:t></w:r></w:p></w:body></w:document>')
    with zipfile.ZipFile(folder / "bomb.docx", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("word/document.xml", document)


def odt(folder):
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:text>'
        '<text:h text:outline-level="2">Plan</text:h>'
        '<text:p>Hello<text:s text:c="2"/>open <text:span>document</text:span></text:p>'
        '<text:list><text:list-item><text:p>Milk</text:p></text:list-item></text:list>'
        '<table:table><table:table-row><table:table-cell><text:p>A</text:p></table:table-cell>'
        '<table:table-cell><text:p>B</text:p></table:table-cell></table:table-row></table:table>'
        '</office:text></office:body></office:document-content>')
    with zipfile.ZipFile(folder / "plan.odt", "w") as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.text")
        z.writestr("content.xml", content)
    # Repeated cells and rows: empty ones written out only before a filled one.
    row = ('<table:table-row table:number-rows-repeated="2">'
           '<table:table-cell table:number-columns-repeated="3"><text:p>x</text:p></table:table-cell>'
           '<table:table-cell table:number-columns-repeated="2"/>'
           '<table:table-cell><text:p>y<text:s text:c="3"/>z</text:p></table:table-cell>'
           '<table:table-cell table:number-columns-repeated="1000"/></table:table-row>')
    open_document(folder / "repeats.odt", f"<table:table>{row}</table:table><text:p>after</text:p>")
    # Nesting at the limit and one past it.
    for depth in (256, 257):
        runs = depth - 4  # inside the document, body and paragraph, around the text
        word_document(folder / f"depth-{depth}.docx", "<w:p>" + "<w:r>" * runs + "<w:t>deep</w:t>" + "</w:r>" * runs + "</w:p>")


def webarchive(folder):
    html = "<html><body><h1>Caf\u00e9 menu</h1><p>Soup &amp; bread</p><script>ignored()</script></body></html>"
    archive = {"WebMainResource": {"WebResourceData": html.encode("utf-8"), "WebResourceMIMEType": "text/html",
                                   "WebResourceTextEncodingName": "UTF-8", "WebResourceURL": "https://example.org/"}}
    (folder / "menu.webarchive").write_bytes(plistlib.dumps(archive, fmt=plistlib.FMT_BINARY))


def rtf(folder):
    text = r"{\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0 Hello {\b bold} world\par Price \u8364? ten\par}"
    (folder / "note.rtf").write_text(text)
    bundle = folder / "bundle.rtfd"
    bundle.mkdir()
    (bundle / "TXT.rtf").write_text(r"{\rtf1\ansi Inside the bundle\par}")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def huge_png(folder):
    header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
    row = b"\x00" + bytes(4 * 60000)
    data = zlib.compress(row * 4)
    png = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) + png_chunk(b"IEND", b"")
    (folder / "huge.png").write_bytes(png)


def office_converted(folder):
    # Word 97 and rtf files written by an office suite from the docx, and a
    # Word 97 file of three short lines (too short for antiword).
    import subprocess
    import tempfile
    import docx
    short = docx.Document()
    for line in ["Short note", "Buy milk", "Call Ann"]:
        short.add_paragraph(line)
    short.save(folder / "short.docx")
    with tempfile.TemporaryDirectory() as profile:
        for kind, source in [("doc", "report.docx"), ("rtf", "report.docx"), ("doc", "short.docx")]:
            subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", kind,
                            "--outdir", str(folder / kind), str(folder / source)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


XLSX_NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL_NS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def workbook(path, sheets, row):
    """A workbook of `sheets` sheets of 2,000 rows, each row row(n)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "<Types/>")
        names = "".join(f'<sheet name="S{n}" sheetId="{n}" r:id="rId{n}"/>' for n in range(1, sheets + 1))
        z.writestr("xl/workbook.xml", f"<workbook {XLSX_NS} {REL_NS}><sheets>{names}</sheets></workbook>")
        targets = "".join(f'<Relationship Id="rId{n}" Type="worksheet" Target="worksheets/sheet{n}.xml"/>'
                          for n in range(1, sheets + 1))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f"{targets}</Relationships>")
        rows = "".join(row(n) for n in range(1, 2001))
        sheet = f"<worksheet {XLSX_NS}><sheetData>{rows}</sheetData></worksheet>"
        for n in range(1, sheets + 1):
            z.writestr(f"xl/worksheets/sheet{n}.xml", sheet)


def inline(reference, text):
    return f'<c r="{reference}" t="inlineStr"><is><t>{text}</t></is></c>'


ODT_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:text>')
ODT_TAIL = '</office:text></office:body></office:document-content>'


def open_document(path, body):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.text")
        z.writestr("content.xml", ODT_HEAD + body + ODT_TAIL)


WORD_NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def word_document(path, body):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("word/document.xml", f"<w:document {WORD_NS}><w:body>{body}</w:body></w:document>")


def hostile(folder):
    # Small files whose text would grow without bound, beside plain files
    # of as much text: cells in the first and the last column of every row
    # of 20 sheets; 800,000 runs of 1,000 blanks; a table repeated down a
    # million rows and across a thousand columns; 2 million tables nested in
    # each other, never closed; an element of 40,000 attributes, first and
    # past the text a read takes.
    workbook(folder / "wide-rows.xlsx", 20,
             lambda n: f'<row r="{n}">{inline(f"A{n}", "a")}{inline(f"XFD{n}", "b")}</row>')
    workbook(folder / "plain-rows.xlsx", 20,
             lambda n: f'<row r="{n}">{inline(f"A{n}", "a" * 40)}{inline(f"B{n}", "b" * 40)}</row>')
    open_document(folder / "spaces.odt", "<text:p>start" + '<text:s text:c="1000"/>' * 800000 + "end</text:p>")
    open_document(folder / "plain-words.odt", "<text:p>" + "plain words " * 400000 + "</text:p>")
    cell = '<table:table-cell table:number-columns-repeated="1000"><text:p>x</text:p></table:table-cell>'
    empty = '<table:table-cell table:number-columns-repeated="16000"/>'
    open_document(folder / "repeated.odt",
                  f'<table:table><table:table-row table:number-rows-repeated="1000000">{cell}{empty}'
                  '</table:table-row></table:table>')
    word_document(folder / "nested.docx", "<w:tbl>" * 2000000)
    attributes = " ".join(f'a{n}="x"' for n in range(40000))
    word_document(folder / "attributes.docx", f"<w:p {attributes}><w:r><w:t>text</w:t></w:r></w:p>")
    # The same element after 10,000 paragraphs: a read stops before it.
    paragraphs = "<w:p><w:r><w:t>plain words of a long letter</w:t></w:r></w:p>" * 10000
    word_document(folder / "attributes-late.docx", f"{paragraphs}<w:p {attributes}><w:r><w:t>text</w:t></w:r></w:p>")


def large(folder):
    # For the benchmarks: a docx of about 300 pages and a 50,000-row workbook.
    import docx
    import openpyxl

    document = docx.Document()
    for page in range(300):
        document.add_heading(f"Section {page + 1}", level=2)
        for line in range(12):
            document.add_paragraph(f"Paragraph {line} of page {page + 1}: the quarterly numbers went up again, "
                                   "and the team wrote it all down so that nobody forgets it.")
    document.save(folder / "long.docx")
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Ledger")
    for row in range(50000):
        sheet.append([f"item {row}", row, row * 1.5, "paid" if row % 2 else "open"])
    book.save(folder / "ledger.xlsx")


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    wanted = sys.argv[2:] or ["zips", "office", "rich", "pictures"]
    if "zips" in wanted:
        hostile_zip(folder)
        long_listing_zip(folder)
        budget_zip(folder)
        non_utf8_zip(folder)
    if "zeros" in wanted:
        zero_entry_zip(folder)
    if "office" in wanted:
        docx(folder)
        xlsx(folder)
        pptx(folder)
        odt(folder)
        entity_bomb(folder)
    if "rich" in wanted:
        webarchive(folder)
        rtf(folder)
    if "large" in wanted:
        large(folder)
    if "converted" in wanted:
        office_converted(folder)
    if "hostile" in wanted:
        hostile(folder)
    if "pictures" in wanted:
        huge_png(folder)


if __name__ == "__main__":
    main()
