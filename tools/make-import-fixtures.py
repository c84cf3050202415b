#!/usr/bin/python3
"""Writes the contact and calendar files the import tests read, as Debian's vobject writes them
(vCard 3.0, iCalendar 2.0), into the folder given:

  Kontakte/            a vdir address book: one .vcf per contact
    Freunde/           its subfolder
  kontakte.vcf         the same contacts as one export file
  Kalender/            a vdir calendar: one .ics per event
  kalender.ics         the same events as one export file

The contacts and events are those the tests expect; change both together.
"""
import datetime
import os
import sys

import vobject

# (file, last name, first name, e-mail, home, work, cell, birthday, categories, group)
CONTACTS = {
    "Kontakte": [
        ("albers", "Albers", "Anna", "anna@example.org", "", "", "+49 171 1111111", (1980, 3, 1), ["Familie"], False),
        ("berger", "Berger", "Bernd", "", "030 1234", "030 9876", "", None, ["Arbeit"], False),
        ("team", "", "", "", "", "", "", None, [], True),
    ],
    "Kontakte/Freunde": [
        ("conrad", "Conrad", "Carla", "carla@example.org", "", "", "+49 172 2222222", (1990, 12, 24),
         ["Familie", "Arbeit"], False),
        ("dorn", "Dorn", "Dora", "", "", "", "+49 173 3333333", None, [], False),
    ],
}

# (file, subject, start, reminder minutes or None)
EVENTS = [
    ("arzt", "Zahnarzt", datetime.datetime(2030, 5, 12, 14, 30), 90),
    ("geburtstag", "Feier bei Anna", datetime.datetime(2030, 6, 1, 19, 0), 1440),
    ("ohne", "Ohne Erinnerung", datetime.datetime(2030, 7, 1, 8, 0), None),
    ("vorbei", "Schon vorbei", datetime.datetime(2020, 1, 1, 8, 0), 15),
]


def card(last, first, email, home, work, cell, birthday, categories, group):
    c = vobject.vCard()
    if group:
        c.add("fn").value = "Team"
        c.add("x-addressbookserver-kind").value = "group"
        return c
    c.add("n").value = vobject.vcard.Name(family=last, given=first)
    c.add("fn").value = f"{first} {last}"
    if email:
        e = c.add("email")
        e.value = email
        e.type_param = "INTERNET"
    for number, kind in ((home, "HOME"), (work, "WORK"), (cell, "CELL")):
        if number:
            t = c.add("tel")
            t.value = number
            t.type_param = kind
    if birthday:
        c.add("bday").value = "%04d-%02d-%02d" % birthday
    if categories:
        c.add("categories").value = categories
    return c


def event(subject, start, minutes, uid):
    cal = vobject.iCalendar()
    e = cal.add("vevent")
    e.add("uid").value = uid
    e.add("dtstart").value = start
    e.add("dtend").value = start + datetime.timedelta(hours=1)
    e.add("summary").value = subject
    if minutes is not None:
        a = e.add("valarm")
        a.add("action").value = "DISPLAY"
        a.add("description").value = subject
        a.add("trigger").value = datetime.timedelta(minutes=-minutes)
    return cal


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main(out):
    export = []
    for folder, contacts in CONTACTS.items():
        for name, *fields in contacts:
            text = card(*fields).serialize()
            write(os.path.join(out, folder, name + ".vcf"), text)
            export.append(text)
    write(os.path.join(out, "kontakte.vcf"), "".join(export))

    whole = vobject.iCalendar()
    for name, subject, start, minutes in EVENTS:
        write(os.path.join(out, "Kalender", name + ".ics"), event(subject, start, minutes, name).serialize())
        whole.add(event(subject, start, minutes, name).vevent)
    write(os.path.join(out, "kalender.ics"), whole.serialize())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make-import-fixtures.py OUTDIR")
    main(sys.argv[1])
