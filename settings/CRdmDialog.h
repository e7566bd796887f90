// The RDM fixture dialog: the fixtures on the DMX line by their UID in a
// tree under the root "终端设备", the selected fixture's device information,
// the editing of its DMX start address, and the ways to its settings and to
// the parameter preview. Selecting a fixture asks for its device
// information; nothing reads the answers, and nothing in the tool adds
// fixtures to the tree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Dialog.h"
#include "settings/RdmFrames.h"

class CRdmDialog : public ui::Dialog {
public:
    enum : int {
        kFixtureTree = 1016,
        kUidLabel = 1017,
        kUidText = 1019,
        kEditStartAddressButton = 1018,
        kAdvancedSettingsButton = 1824,
        kPreviewButton = 2045,
        kProtocolVersionField = 1006,
        kModelIdField = 1007,
        kCategoryField = 1008,
        kSoftwareVersionField = 1009,
        kChannelCountField = 1010,
        kDmxFeaturesField = 1011,
        kStartAddressField = 1004,
        kSubDeviceCountField = 1012,
        kSensorCountField = 1013,
    };
    // The device information fields, in the order they stand.
    static constexpr std::array<int, 9> kInfoFields{kProtocolVersionField, kModelIdField,        kCategoryField,
                                                    kSoftwareVersionField, kChannelCountField,   kDmxFeaturesField,
                                                    kStartAddressField,    kSubDeviceCountField, kSensorCountField};
    static constexpr std::string_view kRootText = "终端设备";
    static constexpr int kFirstStartAddress = 1;
    static constexpr int kLastStartAddress = 512;

    CRdmDialog();

    // The UID of a tree item's text XX-XX-XX-XX-XX-XX (six groups of two
    // hexadecimal digits, joined by hyphens); nothing for any other text.
    static std::optional<rdm::Uid> ParseUid(std::string_view text);

    bool OnInitDialog() override;
    // Enter never closes the dialog.
    bool PreTranslateKey(int key) override;

private:
    void OnTreeSelChanged();
    void OnEditStartAddress();
    void OnAdvancedSettings();
    void OnPreview();

    std::string m_selectedText;  // the item selected last
    int m_rootRow = -1;          // the root item "终端设备"
};

extern CRdmDialog g_RdmDlg;
