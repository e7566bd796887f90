// The DMX channel test, opened from the device information tab: one page of
// 20 DMX channels at a time, pages 1 to 10 (channels 1 to 200). The tool
// keeps no channel values: a page shows what the controller reported for
// it, and every change sends the page's 64-byte channel frame.
#pragma once

#include <array>
#include <atomic>

#include "platform/ui/Dialog.h"

// 1 while the test runs: the opener and the opening set it, the end of its
// window clears it, however the test ends. The dispatcher shows page replies
// in the test only while it is 1, and in the older scene editor otherwise.
extern std::atomic<int> g_DmxTestOpen;
// The page shown, 1 to 10: byte 6 of every frame the test sends.
extern std::atomic<int> g_DmxTestPage;

class CDmxTestDialog : public ui::Dialog {
public:
    // Channel slots 1 to 20 of the page shown, left to right.
    static constexpr std::array<int, 20> kChannelSliders{1534, 1537, 1538, 1539, 1540, 1541, 1542, 1543, 1544, 1545,
                                                         1546, 1547, 1548, 1549, 1550, 1551, 1552, 1553, 1558, 1559};
    static constexpr std::array<int, 20> kChannelEdits{1535, 1564, 1565, 1566, 1567, 1568, 1569, 1570, 1571, 1572,
                                                       1573, 1574, 1575, 1576, 1582, 1583, 1584, 1585, 1586, 1587};
    static constexpr std::array<int, 20> kChannelLabels{1916, 1917, 1918, 1919, 1920, 1921, 1922, 1923, 1924, 1925,
                                                        1926, 1927, 1928, 1929, 1930, 1931, 1932, 1933, 1934, 1935};
    // Pages 1 to 10: the button, its name above it and the marker below it
    // that shows the page shown.
    static constexpr std::array<int, 10> kPageButtons{1001, 1003, 1006, 1007, 1014, 1015, 1016, 1017, 1018, 1019};
    static constexpr std::array<int, 10> kPageNames{2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
    static constexpr std::array<int, 10> kPageMarkers{1463, 1465, 1596, 1466, 1467, 1468, 1469, 1470, 1471, 1472};
    enum ControlId : int {
        kPageGroup = 1937,
        kClearPageButton = 1520,
        kFullPageButton = 1598,
    };
    static constexpr ui::Color kMarkerColor{100, 0, 200};
    // A channel value v sits at slider position 255 - v: the top is full.
    static constexpr int kFullValue = 255;

    CDmxTestDialog();

    bool OnInitDialog() override;
    // Enter sends the page; a value typed in the edit that has the focus
    // goes into it first.
    bool PreTranslateKey(int key) override;
    void OnDestroy() override;

private:
    void OnPageButton(int index);
    void OnSliderDraw(int slot);
    void OnSliderReleased(int slot);
    void OnClearPage();
    void OnFullPage();
    void SendPage(int slot, int value);

    static const Entry<CDmxTestDialog> kMessageMap[];
};

extern CDmxTestDialog g_DmxTestDlg;
