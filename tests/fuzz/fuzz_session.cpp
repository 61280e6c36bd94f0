// Received bytes, one at a time, through the frame assembler, and every packet it completes into
// the reply routing of a session without a link, started in one of its procedures. Nothing the
// unit sends may reach past a buffer or a table.
//
// Input: a state byte, an argument byte, then the received bytes.
//   state bit 0: the nine-byte rule (USB, network); bits 1-3: the procedure running;
//   bit 4: identified; bit 5: on line; bit 6: connecting.

#include <cstdlib>
#include <iterator>

#include "device/device_session.h"
#include "fuzz_support.h"
#include "protocol/frame.h"
#include "protocol/reply_match.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietQt();
    fuzz::Input in(data, size);
    const std::uint8_t state = in.byte();
    const std::uint8_t arg = in.byte();

    LUnitControl model;
    LDeviceScreen screen;
    LDeviceSession session(model, screen);
    session.SetPollLevels(false);
    session.SetConnectionState({.identified = true});
    switch ((state >> 1) & 7) {
        case 1:
            session.Recall(arg % (kSlotCount + 1));
            break;
        case 2:
            for (int i = 0; i < kSlotCount; ++i)
                model.slotUsed[std::size_t(i)] = (i % 8) == arg % 8;
            session.StartUnitUpload();
            break;
        case 3:
            session.StartUnitDownload(UnitFileContent{});
            break;
        case 4:
            session.Store(1 + arg % kSlotCount, "fuzz preset 14");
            break;
        case 5:
            session.SubmitPassword("1234");
            break;
        case 6:
            session.SetTransferStep(kTransferSteps[arg % std::size(kTransferSteps)]);
            break;
        default:
            break;
    }
    LConnection::State st = session.connection().state();
    st.identified = state & 0x10;
    st.online = state & 0x20;
    st.connecting = state & 0x40;
    session.SetConnectionState(st);

    FrameAssembler assembler(state & 1);
    BSTM packet, request;
    for (std::size_t i = 0; i < in.restSize(); ++i) {
        if (!assembler.push(in.rest()[i], packet)) continue;
        // Length byte + 8 bytes: 8 (length 0) on serial, 9 at least under the nine-byte rule.
        const std::size_t least = (state & 1) ? kMinPacketSize : kFrameOverhead;
        if (packet.size() < least || packet.size() > kMaxPacketSize) std::abort();
        (void)checksumOk(packet);
        (void)checksumFits(packet, ChecksumRule::XorWithoutFramePairs);
        if (request.empty()) {
            request = packet;
            (void)replyCarriesData(request);
        } else {
            (void)replyAnswers(request, packet);
            (void)replyShapeOk(request, packet);
        }
        session.ReplyDispatch(packet);
    }
    QCoreApplication::processEvents();
    return 0;
}
