#!/usr/bin/env python3
"""Writes the small seed corpora of the JPEG/EXIF fuzz target (corpus/jpeg_exif)
and of the web service's answers (corpus/news_answer, notification_answer,
recommended_apps, online_picture: what the online services' tests serve)."""
import os
import struct
import sys
import zlib


def tiff_block(big_endian, dirs):
    """dirs: list of (entries, next_index); entry = (tag, fmt, count, payload bytes or ('link', i))."""
    e = '>' if big_endian else '<'
    offsets, pos = [], 8
    for entries, _ in dirs:
        offsets.append(pos)
        pos += 2 + 12 * len(entries) + 4
    out = bytearray(pos)
    out[0:4] = (b'MM' if big_endian else b'II') + struct.pack(e + 'H', 42)
    out[4:8] = struct.pack(e + 'I', 8)
    for (entries, nxt), base in zip(dirs, offsets):
        out[base:base + 2] = struct.pack(e + 'H', len(entries))
        for k, (tag, fmt, count, payload) in enumerate(entries):
            p = base + 2 + 12 * k
            out[p:p + 8] = struct.pack(e + 'HHI', tag, fmt, count)
            if isinstance(payload, tuple):
                out[p + 8:p + 12] = struct.pack(e + 'I', offsets[payload[1]])
            elif len(payload) <= 4:
                out[p + 8:p + 8 + len(payload)] = payload
            else:
                out[p + 8:p + 12] = struct.pack(e + 'I', len(out))
                out += payload
        q = base + 2 + 12 * len(entries)
        out[q:q + 4] = struct.pack(e + 'I', offsets[nxt] if nxt is not None else 0)
    return bytes(out)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack('>H', len(payload) + 2) + payload


def jpeg(segments):
    sof = segment(0xC0, bytes([8, 0, 16, 0, 16, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    sos = segment(0xDA, bytes([1, 1, 0, 0, 63, 0]))
    return b'\xFF\xD8' + b''.join(segments) + sof + sos + b'\x12\x34\xFF\xD9'


def exif_seed(big_endian):
    e = '>' if big_endian else '<'
    short = lambda v: struct.pack(e + 'H', v)
    rat = lambda n, d: struct.pack(e + 'II', n, d)
    gps_lat = rat(48, 1) + rat(51, 1) + rat(2412, 100)
    dirs = [
        ([(0x010F, 2, 6, b'Canon\0'), (0x0112, 3, 1, short(6)), (0x011A, 5, 1, rat(300, 1)),
          (0x0128, 3, 1, short(2)), (0x8769, 4, 1, ('link', 1)), (0x8825, 4, 1, ('link', 2))], 3),
        ([(0x829A, 5, 1, rat(1, 250)), (0x9003, 2, 20, b'2020:01:02 03:04:05\0'),
          (0x9286, 7, 12, b'ASCII\0\0\0hi  '), (0xA002, 4, 1, struct.pack(e + 'I', 4000)),
          (0xA20E, 5, 1, rat(4000, 10)), (0xA210, 3, 1, short(2)), (0x920A, 5, 1, rat(50, 1))], None),
        ([(1, 2, 2, b'N\0'), (2, 5, 3, gps_lat), (5, 1, 1, b'\x01'), (6, 5, 1, rat(3512, 100))], None),
        ([(0x0112, 3, 1, short(1)), (0x0201, 4, 1, struct.pack(e + 'I', 0)), (0x0202, 4, 1, struct.pack(e + 'I', 0))], None),
    ]
    return segment(0xE1, b'Exif\0\0' + tiff_block(big_endian, dirs))


def plist(pairs):
    """A property-set XML document of the pairs, laid out as the program writes it."""
    body = ''.join('    <key>%s</key>\n    <string>%s</string>\n' % (k, v) for k, v in pairs)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n<plist>\n  <dict>\n%s  </dict>\n</plist>\n' % body).encode()


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + bytes(rgba) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def online_seeds():
    """{corpus name: {file name: bytes}} for the web service's answers."""
    base = 'http://127.0.0.1:8080'
    item = plist([('newsID', '1'), ('imageURL', base + '/pictures/1.png'),
                  ('navigateToURL', 'https://www.example.com/item1'), ('blacklistString', ''),
                  ('whitelistString', 'painter, velmoria')])
    notification = plist([('notificationID', 'offer-7'), ('imageURL', base + '/notify/picture.png'),
                          ('navigateToURL', 'https://www.example.com/offer'), ('blacklist', 'other, VelmoriaStudio')])
    # A 1 x 1 GIF with a transparent colour (a graphic control extension).
    gif = (b'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00'
           b',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;')
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'photo_decoder', 'flower.jpg'), 'rb') as f:
        jpeg_photo = f.read()
    return {
        'news_answer': {
            'list.txt': ('%s/news/0001.xml\r\n\r\n%s/news/0002.xml\n%s/other/2.xml\n' % (base, base, base)).encode(),
            'list_leaving_folder.txt': ('%s/x/..\n%s/x/...\n%s/items\\7.newsObject\n' % (base, base, base)).encode(),
            'item.xml': item,
            'item_cut.xml': b'<plist><dict><key>newsID',
        },
        'notification_answer': {
            'notification.xml': notification,
            'not_xml.json': b'{"json": true}',
        },
        'recommended_apps': {
            'list.xml': plist([('amountOfRecommendedApps', '3')]),
            'entry.xml': plist([('bundleID', 'com.quorvan.sketch'), ('productName', 'Sketch'),
                                ('IconURL', base + '/apps/icon.png'), ('blacklistString', ' com.quorvan.other ,\tx ')]),
            'entry_empty_piece.xml': plist([('bundleID', '../../evil'), ('blacklistString', 'one,,two')]),
        },
        'online_picture': {
            'icon.png': png(48, 48, (0xff, 0xd7, 0x00, 0xff)),
            'transparent.gif': gif,
            'photo.jpg': jpeg_photo,
        },
    }


def main():
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    for name, seeds in online_seeds().items():
        os.makedirs(os.path.join(corpus, name), exist_ok=True)
        for file_name, data in seeds.items():
            with open(os.path.join(corpus, name, file_name), 'wb') as f:
                f.write(data)
    folder = os.path.join(corpus, 'jpeg_exif')
    os.makedirs(folder, exist_ok=True)
    jfif = segment(0xE0, b'JFIF\0\x01\x01\x02\x00\x48\x00\x48\x00\x00')
    dqt = segment(0xDB, bytes([0]) + bytes(range(1, 65)))
    seeds = {
        'intel_exif.jpg': jpeg([jfif, exif_seed(False)]),
        'motorola_exif.jpg': jpeg([exif_seed(True), segment(0xFE, b'a\r\nb\x01'), dqt]),
        'xmp_padding.jpg': jpeg([b'\xFF' * 12 + segment(0xE1, b'http://ns.adobe.com/xap/1.0/\0<x/>')]),
        'bare_tiff_block.bin': tiff_block(False, [([(0x0112, 3, 1, b'\x08\x00')], 0)]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
