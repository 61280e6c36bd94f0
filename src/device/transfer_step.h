#pragma once
// What the next plain acknowledge from the unit continues: the session is busy with a transfer
// while this is anything but None. Its own header, so that a reader of the state need not know
// the transfers.

namespace orv {

enum class TransferStep {
    None,
    Recall,
    StoreName,
    FactoryReset,
    SlotSelected,
    DownloadHeader,
    Copy,
    Locked,
    StoreDone,
    DownloadReset,
};

// Every step, for the tests and fuzz targets that start from each in turn.
inline constexpr TransferStep kTransferSteps[] = {
    TransferStep::None,          TransferStep::Recall,       TransferStep::StoreName,
    TransferStep::FactoryReset,  TransferStep::SlotSelected, TransferStep::DownloadHeader,
    TransferStep::Copy,          TransferStep::Locked,       TransferStep::StoreDone,
    TransferStep::DownloadReset,
};

}  // namespace orv
