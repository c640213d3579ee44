// The beacon's board around the PIC for gpsim: the synthesizer on the I2C bus at address 0x60,
// the 10 kOhm pull-ups on SDA and SCL, the 22 kOhm pull-down on the key output and the key
// input, open or driven by a pattern. Faults on demand. Loaded with "module library" and
// "module load wendalux_board NAME"; its pins are NAME.sda, NAME.scl, NAME.key and NAME.keyin.
//
// The board reads its set-up from board.cfg and writes what happens into board.log, both in
// gpsim's working folder, both in the line format that sim/board_files.h describes for the
// simulation library and the board alike. One gpsim cycle is one instruction cycle, 1 us at
// 4 MHz.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../board_files.h"
#include "synthesizer_model.h"

#include <gpsim/gpsim_time.h>
#include <gpsim/modules.h>
#include <gpsim/stimuli.h>
#include <gpsim/trigger.h>

namespace {

constexpr double kSupplyVolts = 5.0;
constexpr double kPullUpOhms = 10000;
constexpr double kKeyPullDownOhms = 22000;
constexpr double kDriverOhms = 15;  // the synthesizer's SDA driver (and the key's switch) low
constexpr double kOpenOhms = 1e8;

using wendalux::sim::Fault;
using wendalux::sim::kPinNames;
constexpr char kSda = wendalux::sim::kPinLetters[0];
constexpr char kScl = wendalux::sim::kPinLetters[1];
constexpr char kKey = wendalux::sim::kPinLetters[2];
constexpr char kKeyIn = wendalux::sim::kPinLetters[3];
namespace key = wendalux::sim::board_config;
namespace record = wendalux::sim::board_log;

struct Config {
    std::uint64_t End = 0;
    Fault Kind = Fault::None;
    std::uint64_t Upset = 0;  // 0: none
    std::uint64_t InitCycles = wendalux::sim::SynthesizerModel::kInitCycles;
    std::uint64_t LockCycles = wendalux::sim::SynthesizerModel::kLockCycles;
    bool KeyDriven = false;
    bool KeyPullUp = false;  // the key output's resistor to VDD instead of ground
    std::vector<std::pair<std::uint64_t, bool>> KeySteps;
    std::uint64_t RecordLimit = wendalux::sim::kMaxBoardRecords;
    std::vector<std::string> Unknown;  // lines the board does not know, for the log
};

// The number after a line's word; false where there is none.
bool NumberAfterWord(const std::string& line, std::uint64_t& number) {
    unsigned long long value = 0;
    if (std::sscanf(line.c_str(), "%*s %llu", &value) != 1) {
        return false;
    }
    number = value;
    return true;
}

bool TakeFault(const std::string& line, Config& config) {
    char word[32] = {};
    if (std::sscanf(line.c_str(), "%*s %31s", word) != 1) {
        return false;
    }
    const wendalux::sim::FaultEntry* fault = wendalux::sim::FindFault(word);
    // upset comes with its cycle, on a line of its own
    if (!fault || fault->Kind == Fault::Upset) {
        return false;
    }
    config.Kind = fault->Kind;
    return true;
}

bool TakeKeyStep(const std::string& line, Config& config) {
    unsigned long long cycle = 0;
    unsigned level = 0;
    if (std::sscanf(line.c_str(), "%*s %llu %u", &cycle, &level) != 2 || level > 1) {
        return false;
    }
    config.KeyDriven = true;
    config.KeySteps.emplace_back(cycle, level != 0);
    return true;
}

// One line of board.cfg; false for a line the board does not know.
bool TakeConfigLine(const std::string& line, Config& config) {
    char word[32] = {};
    if (std::sscanf(line.c_str(), "%31s", word) != 1) {
        return true;  // an empty line
    }
    const std::string name = word;
    if (name == key::kEnd) {
        return NumberAfterWord(line, config.End);
    }
    if (name == key::kFault) {
        return TakeFault(line, config);
    }
    if (name == key::kUpset) {
        return NumberAfterWord(line, config.Upset) && config.Upset != 0;
    }
    if (name == key::kInit) {
        return NumberAfterWord(line, config.InitCycles);
    }
    if (name == key::kLock) {
        return NumberAfterWord(line, config.LockCycles);
    }
    if (name == key::kKeyPullUp) {
        config.KeyPullUp = true;
        return true;
    }
    if (name == key::kKeyIn) {
        return TakeKeyStep(line, config);
    }
    if (name == key::kLimit) {
        return NumberAfterWord(line, config.RecordLimit);
    }
    return false;
}

Config ReadConfig() {
    Config config;
    std::FILE* file = std::fopen("board.cfg", "r");
    if (!file) {
        config.Unknown.push_back("(board.cfg fehlt)");
        return config;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!TakeConfigLine(line, config)) {
            config.Unknown.push_back(line);
        }
    }
    std::fclose(file);
    return config;
}

class Board;

// One pin of the board: a Thevenin source (what the board puts on the node) that reports the
// node's level to the board whenever it changes.
class BoardPin : public IOPIN {
  public:
    BoardPin(Board* board, char letter, const char* name, double volts, double ohms)
        : IOPIN(name), board_(board), letter_(letter), volts_(volts), ohms_(ohms) {
        bDrivenState = volts > kSupplyVolts / 2;
    }
    void getThevenin(double& v, double& z, double& c) override {
        v = volts_;
        z = ohms_;
        c = 0;
    }
    double get_Vth() override { return volts_; }
    double get_Zth() override { return ohms_; }
    void set_nodeVoltage(double v) override;
    bool getDrivenState() override { return bDrivenState; }
    // Changes what the board puts on the node and lets the node settle.
    void Source(double volts, double ohms) {
        if (volts == volts_ && ohms == ohms_) {
            return;
        }
        volts_ = volts;
        ohms_ = ohms;
        if (snode) {
            snode->update();
        } else {
            set_nodeVoltage(volts);
        }
    }
    bool High() const { return bDrivenState; }

  private:
    Board* board_;
    char letter_;
    double volts_;
    double ohms_;
};

class Board;
Board* board_at_exit = nullptr;
void EndAtExit();

class Board : public Module, public TriggerObject {
  public:
    explicit Board(const char* name)
        : Module(name, "Wendalux board: synthesizer at 0x60, pull-ups, key output and input") {
        config_ = ReadConfig();
        synthesizer_ = wendalux::sim::SynthesizerModel(config_.InitCycles, config_.LockCycles,
                                                       config_.Kind == Fault::NoLock);
        log_ = std::fopen("board.log", "w");
        if (log_) {
            std::setvbuf(log_, nullptr, _IOFBF, 1 << 16);
            for (const std::string& line : config_.Unknown) {
                std::fprintf(log_, "%c %s\n", record::kUnknownConfig, line.c_str());
            }
        }
        sda_ = new BoardPin(this, kSda, kPinNames[0], kSupplyVolts, kPullUpOhms);
        scl_ = new BoardPin(this, kScl, kPinNames[1], kSupplyVolts, kPullUpOhms);
        key_ = new BoardPin(this, kKey, kPinNames[2], config_.KeyPullUp ? kSupplyVolts : 0,
                            kKeyPullDownOhms);
        keyIn_ = new BoardPin(this, kKeyIn, kPinNames[3], kSupplyVolts, kOpenOhms);
        create_pkg(4);
        assign_pin(1, sda_);
        assign_pin(2, scl_);
        assign_pin(3, key_);
        assign_pin(4, keyIn_);
        addSymbol(sda_);
        addSymbol(scl_);
        addSymbol(key_);
        addSymbol(keyIn_);
        if (config_.Kind == Fault::SdaLow) {
            DriveSdaLow();
        }
        for (const auto& [cycle, high] : config_.KeySteps) {
            events_.emplace(cycle, high ? Event::KeyHigh : Event::KeyLow);
        }
        if (config_.Upset != 0) {
            events_.emplace(config_.Upset, Event::Upset);
        }
        if (config_.End != 0) {
            events_.emplace(config_.End - 1, Event::End);
        }
        if (!config_.KeySteps.empty() && config_.KeySteps.front().first == 0) {
            ApplyDueEvents(0);
        }
        ScheduleNext();
        // gpsim may stop before the end (a program that runs off its memory): the end record
        // is written when it exits.
        if (!board_at_exit) {
            std::atexit(EndAtExit);
        }
        board_at_exit = this;
    }
    ~Board() override {
        if (board_at_exit == this) {
            board_at_exit = nullptr;
        }
        if (log_) {
            std::fclose(log_);
        }
    }

    static Module* Construct(const char* name) { return new Board(name); }

    void PinChanged(char letter, bool high) {
        const std::uint64_t now = get_cycles().get();
        if (Recording(now)) {
            std::fprintf(log_, "%c %llu %c %d %d\n", record::kPin,
                         static_cast<unsigned long long>(now), letter, high ? 1 : 0,
                         letter == kSda && drivingSda_ ? 1 : 0);
        }
        if (letter == kSda) {
            SdaEdge(high, now);
        } else if (letter == kScl) {
            SclEdge(high, now);
        }
    }

    // gpsim passes every reset of the processor on to the modules: power-up, watchdog, MCLR.
    void reset(RESET_TYPE type) override {
        if (log_) {
            std::fprintf(log_, "%c %llu %d\n", record::kReset,
                         static_cast<unsigned long long>(get_cycles().get()),
                         static_cast<int>(type));
        }
    }

    void callback() override {
        ApplyDueEvents(get_cycles().get());
        ScheduleNext();
    }

  private:
    enum class Event { KeyHigh, KeyLow, Upset, End };
    enum class Phase { Idle, Receive, AckOut, Transmit, AckIn, Ignore };

    void ApplyDueEvents(std::uint64_t now) {
        while (!events_.empty() && events_.begin()->first <= now) {
            const Event event = events_.begin()->second;
            events_.erase(events_.begin());
            switch (event) {
                case Event::KeyHigh:
                    keyIn_->Source(kSupplyVolts, kDriverOhms);
                    break;
                case Event::KeyLow:
                    keyIn_->Source(0, kDriverOhms);
                    break;
                case Event::Upset:
                    if (log_) {
                        std::fprintf(log_, "%c %llu\n", record::kUpset,
                                     static_cast<unsigned long long>(now));
                    }
                    synthesizer_.PowerUp(now);
                    phase_ = Phase::Ignore;
                    ReleaseSda();
                    break;
                case Event::End:
                    WriteEnd(now);
                    break;
            }
        }
    }

    void ScheduleNext() {
        if (!events_.empty()) {
            get_cycles().set_break(events_.begin()->first, this);
        }
    }

    // Whether a pin, write or read record may still be written: up to the limit, then one cut
    // record and no more, so that a program toggling its pins for minutes leaves a bounded log.
    bool Recording(std::uint64_t now) {
        if (!log_ || records_ > config_.RecordLimit) {
            return false;
        }
        if (++records_ <= config_.RecordLimit) {
            return true;
        }
        std::fprintf(log_, "%c %llu\n", record::kCut, static_cast<unsigned long long>(now));
        return false;
    }

    void DriveSdaLow() {
        drivingSda_ = true;
        sda_->Source(0, kDriverOhms);
    }
    void ReleaseSda() {
        if (config_.Kind != Fault::SdaLow) {
            drivingSda_ = false;
            sda_->Source(kSupplyVolts, kPullUpOhms);
        }
    }
    void PutBit(bool high) {
        if (high) {
            ReleaseSda();
        } else {
            DriveSdaLow();
        }
    }

    // Start: SDA falls while SCL is high; stop: SDA rises while SCL is high.
    void SdaEdge(bool high, std::uint64_t) {
        if (!scl_->High() || drivingSda_) {
            return;
        }
        if (!high) {
            phase_ = Phase::Receive;
            bits_ = 0;
            shift_ = 0;
            firstByte_ = true;
        } else {
            phase_ = Phase::Idle;
        }
    }

    void SclEdge(bool high, std::uint64_t now) {
        if (high) {
            clockedHigh_ = true;
            if (phase_ == Phase::Receive && bits_ < 8) {
                shift_ = shift_ << 1 | (sda_->High() ? 1u : 0u);
                ++bits_;
            } else if (phase_ == Phase::Transmit && bits_ < 8) {
                ++bits_;
            } else if (phase_ == Phase::AckIn) {
                masterAck_ = !sda_->High();
            }
            return;
        }
        if (!clockedHigh_) {
            return;
        }
        clockedHigh_ = false;
        switch (phase_) {
            case Phase::Receive:
                if (bits_ == 8) {
                    TakeByte(shift_ & 0xFF, now);
                }
                break;
            case Phase::AckOut:
                ReleaseSda();
                if (reading_) {
                    phase_ = Phase::Transmit;
                    StartTransmit(now);
                } else {
                    phase_ = Phase::Receive;
                    bits_ = 0;
                    shift_ = 0;
                }
                break;
            case Phase::Transmit:
                if (bits_ == 8) {
                    ReleaseSda();
                    phase_ = Phase::AckIn;
                } else {
                    PutBit((outByte_ >> (7 - bits_)) & 1);
                }
                break;
            case Phase::AckIn:
                if (masterAck_) {
                    pointer_ = (pointer_ + 1) & 0xFF;
                    phase_ = Phase::Transmit;
                    StartTransmit(now);
                } else {
                    phase_ = Phase::Ignore;
                }
                break;
            case Phase::Idle:
            case Phase::Ignore:
                break;
        }
    }

    void TakeByte(unsigned byte, std::uint64_t now) {
        if (firstByte_) {
            firstByte_ = false;
            if (!wendalux::sim::SynthesizerModel::IsItsAddress(byte) ||
                config_.Kind == Fault::NoAnswer) {
                phase_ = Phase::Ignore;
                return;
            }
            reading_ = byte & 1;
            expectPointer_ = !reading_;
        } else if (expectPointer_) {
            pointer_ = byte;
            expectPointer_ = false;
        } else {
            if (Recording(now)) {
                std::fprintf(log_, "%c %llu %u %u\n", record::kWrite,
                             static_cast<unsigned long long>(now), pointer_, byte);
            }
            synthesizer_.Write(pointer_, byte, now);
            pointer_ = (pointer_ + 1) & 0xFF;
        }
        phase_ = Phase::AckOut;
        DriveSdaLow();
    }

    void StartTransmit(std::uint64_t now) {
        outByte_ = synthesizer_.Read(pointer_, now);
        if (Recording(now)) {
            std::fprintf(log_, "%c %llu %u %u\n", record::kRead,
                         static_cast<unsigned long long>(now), pointer_, outByte_);
        }
        bits_ = 0;
        PutBit(outByte_ & 0x80);
    }

  public:
    void WriteEnd(std::uint64_t now) {
        if (!log_ || ended_) {
            return;
        }
        ended_ = true;
        std::fprintf(log_, "%c %llu %u %u\n", record::kStatus, static_cast<unsigned long long>(now),
                     synthesizer_.Read(0, now), synthesizer_.Read(1, now));
        const auto& registers = synthesizer_.Registers();
        for (unsigned r = 0; r < registers.size(); ++r) {
            std::fprintf(log_, "%c %u %u\n", record::kRegister, r, registers[r]);
        }
        std::fprintf(log_, "%c %llu\n", record::kEnd, static_cast<unsigned long long>(now));
        std::fflush(log_);
    }

  private:
    Config config_;
    std::FILE* log_ = nullptr;
    std::uint64_t records_ = 0;  // pin, write and read records written
    bool ended_ = false;
    BoardPin* sda_;
    BoardPin* scl_;
    BoardPin* key_;
    BoardPin* keyIn_;
    std::multimap<std::uint64_t, Event> events_;
    wendalux::sim::SynthesizerModel synthesizer_;
    Phase phase_ = Phase::Idle;
    unsigned bits_ = 0;
    unsigned shift_ = 0;
    bool clockedHigh_ = false;
    bool firstByte_ = false;
    bool reading_ = false;
    bool expectPointer_ = false;
    bool masterAck_ = false;
    bool drivingSda_ = false;
    unsigned pointer_ = 0;
    unsigned outByte_ = 0;
};

void EndAtExit() {
    if (board_at_exit) {
        board_at_exit->WriteEnd(get_cycles().get());
    }
}

// The level with hysteresis, as a CMOS input sees it.
void BoardPin::set_nodeVoltage(double v) {
    nodeVoltage = v;
    const bool high = bDrivenState ? v > 0.3 * kSupplyVolts : v > 0.7 * kSupplyVolts;
    if (high != bDrivenState) {
        bDrivenState = high;
        board_->PinChanged(letter_, high);
    }
}

}  // namespace

extern "C" {
Module_Types available_modules[] = {
    {{"wendalux_board", "wendalux_board"}, Board::Construct},
    {{nullptr, nullptr}, nullptr},
};

Module_Types* get_mod_list() {
    return available_modules;
}
}
