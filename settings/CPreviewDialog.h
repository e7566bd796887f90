// The RDM parameter preview: the fixture records of the table "terpa" in the
// application's database, one row each. It reads and never writes.
#pragma once

#include <array>
#include <string_view>

#include "platform/ui/Dialog.h"

class CPreviewDialog : public ui::Dialog {
public:
    enum : int {
        kRecordList = 2046,
        kReadButton = 2048,
        kWriteButton = 2047,  // does nothing
    };
    enum class FieldType { Integer, Text };
    struct Column {
        std::string_view heading;
        int widthPx;
        std::string_view field;
        FieldType type;
    };
    static constexpr std::array<Column, 10> kColumns{{
        {"序号", 50, "ID", FieldType::Integer},
        {"设备型号", 80, "tertype", FieldType::Text},
        {"设备UID", 150, "UID", FieldType::Text},
        {"软件版本号", 80, "softver", FieldType::Text},
        {"通道模式", 80, "chanelmodel", FieldType::Integer},
        {"灯具转动模式", 100, "turnonmodel", FieldType::Text},
        {"起始地址", 80, "startad", FieldType::Integer},
        {"结束地址", 80, "endad", FieldType::Integer},
        {"灯具状态", 80, "statue", FieldType::Text},
        {"灯具工作模式", 100, "workmodel", FieldType::Text},
    }};
    static constexpr std::string_view kOpenFailed = "数据库打开失败！";
    static constexpr std::string_view kReadFailed = "读取数据库失败！";
    static constexpr std::string_view kFailureCaption = "提示";

    CPreviewDialog();

    bool OnInitDialog() override;

private:
    // Lists the table's records afresh; a database that cannot be opened or
    // read, or a field of another type than its column's, is reported.
    void OnReadDatabase();
};

extern CPreviewDialog g_PreviewDlg;
