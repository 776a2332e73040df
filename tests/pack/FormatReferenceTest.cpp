#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "installer/ScriptNames.h"

// docs/package-format.md names every section and key the installation reads,
// and no other: its "### `SECTION`" headings and the "| `Key` |" rows under
// them against the installer's own table.
TEST(PackFormatReference, ListsTheSectionsAndKeysTheJobReads)
{
    std::ifstream doc(TAVRIN_SOURCE_DIR "/docs/package-format.md");
    ASSERT_TRUE(doc.good());
    std::map<std::string, std::set<std::string>> documented;
    std::string line, section;
    while (std::getline(doc, line)) {
        if (line.rfind("### `", 0) == 0) {
            section = line.substr(5, line.find('`', 5) - 5);
            documented[section];
        } else if (!section.empty() && line.rfind("| `", 0) == 0) {
            documented[section].insert(line.substr(3, line.find('`', 3) - 3));
        } else if (line.rfind("## ", 0) == 0) {
            section.clear();
        }
    }
    std::map<std::string, std::set<std::string>> read;
    std::size_t count = 0;
    const script::ScriptSection* sections = script::ScriptSections(count);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t k = 0; k < sections[i].keyCount; ++k)
            read[sections[i].name].insert(sections[i].keys[k].name);
    EXPECT_EQ(documented, read);
}
