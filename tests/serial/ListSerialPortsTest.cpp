// ListSerialPorts with paths named through VANTREL_PORTS: ascending numbers,
// numbered entries honoured, bare paths at the lowest free numbers, busy
// ports (this program's own included) listed, absent ones not.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/PortMap.h"
#include "platform/PosixSerialLine.h"
#include "serial/CSerialPort.h"
#include "serial/ListSerialPorts.h"
#include "tests/platform/PtyTestSupport.h"

using vantrel::PortMap;
using vantrel::testing::PtyPair;
using vantrel::testing::ScratchEnvironment;

namespace {

bool Has(const std::vector<std::uint32_t>& list, int n) {
    return std::find(list.begin(), list.end(), static_cast<std::uint32_t>(n)) != list.end();
}

TEST(ListSerialPortsTest, NamedPathsBusyOnesIncludedInAscendingOrder) {
    ScratchEnvironment env("list-ports");
    // The machine's own ports take their numbers first.
    std::vector<int> hardware;
    for (const auto& [n, path] : PortMap().Entries()) hardware.push_back(n);
    int lowestFree = 1;
    while (std::find(hardware.begin(), hardware.end(), lowestFree) != hardware.end()) ++lowestFree;

    PtyPair a, b, c;
    const std::string absent = (env.dir / "gone").string();
    env.setPorts("200=" + a.path + ":" + b.path + ":" + absent + ":" + c.path);

    // b is held by this program, c by "another" (an exclusive open of its own).
    CSerialPort mine;
    mine.SetPortNumber(*PortMap().NumberFor(b.path));
    mine.SetBaudRate(1200);
    ASSERT_EQ(mine.Open(), 0);
    int err = 0;
    const auto other = vantrel::PosixSerialLine::Open(c.path, err);
    ASSERT_TRUE(other);

    std::vector<std::uint32_t> list{99999};  // emptied first
    EXPECT_EQ(ListSerialPorts(list), 1);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    EXPECT_FALSE(Has(list, 99999));

    const PortMap map;
    EXPECT_EQ(map.NumberFor(a.path), 200);
    EXPECT_EQ(map.NumberFor(b.path), lowestFree);
    EXPECT_GT(*map.NumberFor(c.path), *map.NumberFor(absent));
    EXPECT_TRUE(Has(list, 200));
    EXPECT_TRUE(Has(list, *map.NumberFor(b.path))) << "the port this program holds";
    EXPECT_TRUE(Has(list, *map.NumberFor(c.path))) << "a port another holder has";
    EXPECT_FALSE(Has(list, *map.NumberFor(absent)));
    for (const std::uint32_t n : list) {
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, 255u);
    }
}

}  // namespace
