// Two running copies of the program on one profiles file, their operations
// interleaved as the input says: "Save changes" of a new or a listed profile,
// Delete by a row of a list that may be stale, the whole list's save, a fresh
// read. After every operation the file holds each profile that should exist
// exactly once with its last values, nothing deleted is back, no number is
// missing, and the foreign lines before the profiles are as they were.
//
// Input: one byte of foreign text choice, then per operation a byte (bit 0:
// which copy; the rest: what it does) and a byte choosing the row or value.
#include <QFile>
#include <QString>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "platform/Errors.h"
#include "profiles/ConnectionProfile.h"
#include "profiles/PlainIni.h"
#include "profiles/ProfileStore.h"
#include "profiles/ProfilesIniStore.h"

using namespace nimbrel;
using fuzz::check;

namespace {

constexpr std::array<const char*, 3> Foreign{
    "",
    "; the boxes upstairs\n[Other]\nKeep=me\n",
    "\xEF\xBB\xBF[Window]\nLeft=12\n; ConnectionProfile_01 lives below\n\n",
};

// What the copies did, in the order they did it: the file must say the same.
struct Model {
    std::map<QString, quint16> ports;  // profiles that exist, by their unique names
    std::set<QString> deleted;
};

void checkFile(const QString& path, const Model& model, const QByteArray& foreign) {
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "the file reads");
    const QByteArray bytes = file.readAll();
    check(bytes.startsWith(foreign), "the foreign lines stay as they were");
    const PlainIni ini = PlainIni::fromBytes(bytes);
    const std::vector<tConnectionProfile> list = ProfilesIniStore(path).peekList(MaxProfiles);
    int sections = 0;
    for (const QString& name : ini.sections())
        if (name.startsWith(QStringLiteral("ConnectionProfile_"))) ++sections;
    check(sections == static_cast<int>(list.size()), "no profile behind a missing number");
    std::set<QString> seen;
    for (const tConnectionProfile& p : list) {
        check(seen.insert(p.Name).second, "no profile twice");
        check(!model.deleted.count(p.Name), "nothing deleted comes back");
        const auto want = model.ports.find(p.Name);
        check(want != model.ports.end(), "no profile nobody stored");
        check(p.ToppyPort == want->second, "each profile has its last values");
    }
    check(seen.size() == model.ports.size(), "no profile lost");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader in(data, size);
    const QString dir = fuzz::freshFilesDir();
    const QString path = ProfilesIniPath();
    const QByteArray foreign(Foreign[in.u8() % Foreign.size()]);
    fuzz::writeFile(path, reinterpret_cast<const uint8_t*>(foreign.constData()),
                    static_cast<size_t>(foreign.size()));

    Model model;
    std::vector<tConnectionProfile> first;
    for (int i = 0; i < 3; ++i) {
        tConnectionProfile p = NewConnectionProfile();
        p.Name = QStringLiteral("first-%1").arg(i);
        p.ToppyPort = static_cast<quint16>(100 + i);
        model.ports[p.Name] = p.ToppyPort;
        first.push_back(p);
    }
    ProfilesIniStore(path).overwrite(first);

    std::array<ProfilesIniStore, 2> copies{ProfilesIniStore(path), ProfilesIniStore(path)};
    // The list each copy shows: what it last read or wrote, stale as soon as
    // the other copy writes.
    std::array<std::vector<tConnectionProfile>, 2> shown;
    for (size_t c = 0; c < 2; ++c) shown[c] = copies[c].loadList(MaxProfiles);

    int added = 0;
    while (!in.atEnd()) {
        const quint8 op = in.u8();
        const quint8 arg = in.u8();
        const size_t c = op & 1u;
        ProfilesIniStore& store = copies[c];
        std::vector<tConnectionProfile>& list = shown[c];
        const int row = list.empty() ? 0 : arg % static_cast<int>(list.size());
        switch ((op >> 1) % 5) {
            case 0: {  // New and "Save changes"
                if (model.ports.size() >= 90) break;
                tConnectionProfile p = NewConnectionProfile();
                p.Name = QStringLiteral("copy%1-%2").arg(c).arg(added++);
                p.ToppyPort = arg;
                check(store.saveOne(-1, p) >= 0, "a new profile is saved");
                model.ports[p.Name] = p.ToppyPort;
                break;
            }
            case 1: {  // "Save changes" of a listed profile, from a stale list
                if (list.empty()) break;
                tConnectionProfile p = list[static_cast<size_t>(row)];
                p.ToppyPort = static_cast<quint16>(1000 + arg);
                if (store.saveOne(row, p) >= 0) {
                    check(!model.deleted.count(p.Name), "a deleted profile is not saved again");
                    model.ports[p.Name] = p.ToppyPort;
                } else {
                    check(model.deleted.count(p.Name) != 0, "gone only when it was deleted");
                }
                break;
            }
            case 2: {  // Delete by a row of a stale list
                if (list.size() < 2) break;
                const QString name = list[static_cast<size_t>(row)].Name;
                if (store.removeProfile(row) >= 0) {
                    check(!model.deleted.count(name), "deleted once");
                    model.ports.erase(name);
                    model.deleted.insert(name);
                } else {
                    check(model.deleted.count(name) != 0, "gone only when it was deleted");
                }
                break;
            }
            case 3: {  // the whole list, as every Connect saves it
                if (list.empty()) break;
                const QString current = list[static_cast<size_t>(row)].Name;
                const ProfilesIniStore::Saved saved = store.saveList(list, row);
                if (model.ports.count(current)) {
                    check(saved.list[static_cast<size_t>(saved.current)].Name == current,
                          "the current profile stays current");
                }
                break;
            }
            default:
                store.loadList(MaxProfiles);
                break;
        }
        list = store.lastList();
        checkFile(path, model, foreign);
    }
    return 0;
}
