// The beacon's board around the PIC for gpsim: the synthesizer on the I2C bus at address 0x60,
// the 4.7 kOhm pull-ups on SDA and SCL, the 22 kOhm pull-down on the key output and the key
// input, open or driven by a pattern. Faults on demand. Loaded with "module library" and
// "module load wendalux_board NAME"; its pins are NAME.sda, NAME.scl, NAME.key and NAME.keyin.
//
// The board reads its set-up from board.cfg and writes what happens into board.log, both in
// gpsim's working folder, both in a line format that the simulation library writes and parses
// (sim/board_files.h describes it). One gpsim cycle is one instruction cycle, 1 us at 4 MHz.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gpsim/gpsim_time.h>
#include <gpsim/modules.h>
#include <gpsim/stimuli.h>
#include <gpsim/trigger.h>

namespace {

constexpr unsigned kAddress = 0x60;
constexpr double kSupplyVolts = 5.0;
constexpr double kPullUpOhms = 4700;
constexpr double kKeyPullDownOhms = 22000;
constexpr double kDriverOhms = 15;  // the synthesizer's SDA driver (and the key's switch) low
constexpr double kOpenOhms = 1e8;

// Register 0's status bits and the PLL reset bits of register 177.
constexpr unsigned kSysInit = 0x80;
constexpr unsigned kLolB = 0x40;
constexpr unsigned kLolA = 0x20;
constexpr unsigned kPllBReset = 0x80;
constexpr unsigned kPllAReset = 0x20;

enum class Fault { None, NoAnswer, SdaLow, NoLock };

struct Config {
    std::uint64_t End = 0;
    Fault Kind = Fault::None;
    std::uint64_t Upset = 0;  // 0: none
    std::uint64_t InitCycles = 10000;
    std::uint64_t LockCycles = 1000;
    bool KeyDriven = false;
    bool KeyPullUp = false;  // the key output's resistor to VDD instead of ground
    std::vector<std::pair<std::uint64_t, bool>> KeySteps;
};

Config ReadConfig() {
    Config config;
    std::FILE* file = std::fopen("board.cfg", "r");
    if (!file) {
        return config;
    }
    char word[32];
    while (std::fscanf(file, "%31s", word) == 1) {
        const std::string key = word;
        unsigned long long a = 0;
        unsigned long long b = 0;
        if (key == "end" && std::fscanf(file, "%llu", &a) == 1) {
            config.End = a;
        } else if (key == "fault" && std::fscanf(file, "%31s", word) == 1) {
            const std::string kind = word;
            config.Kind = kind == "no-answer" ? Fault::NoAnswer
                          : kind == "sda-low" ? Fault::SdaLow
                          : kind == "no-lock" ? Fault::NoLock
                                              : Fault::None;
        } else if (key == "upset" && std::fscanf(file, "%llu", &a) == 1) {
            config.Upset = a;
        } else if (key == "init" && std::fscanf(file, "%llu", &a) == 1) {
            config.InitCycles = a;
        } else if (key == "lock" && std::fscanf(file, "%llu", &a) == 1) {
            config.LockCycles = a;
        } else if (key == "keypullup") {
            config.KeyPullUp = true;
        } else if (key == "keyin" && std::fscanf(file, "%llu %llu", &a, &b) == 2) {
            config.KeyDriven = true;
            config.KeySteps.emplace_back(a, b != 0);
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
    BoardPin(Board* board, char tag, const char* name, double volts, double ohms)
        : IOPIN(name), board_(board), tag_(tag), volts_(volts), ohms_(ohms) {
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
    char tag_;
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
        log_ = std::fopen("board.log", "w");
        if (log_) {
            std::setvbuf(log_, nullptr, _IOFBF, 1 << 16);
        }
        sda_ = new BoardPin(this, 'd', "sda", kSupplyVolts, kPullUpOhms);
        scl_ = new BoardPin(this, 'c', "scl", kSupplyVolts, kPullUpOhms);
        key_ =
            new BoardPin(this, 'k', "key", config_.KeyPullUp ? kSupplyVolts : 0, kKeyPullDownOhms);
        keyIn_ = new BoardPin(this, 'i', "keyin", kSupplyVolts, kOpenOhms);
        create_pkg(4);
        assign_pin(1, sda_);
        assign_pin(2, scl_);
        assign_pin(3, key_);
        assign_pin(4, keyIn_);
        addSymbol(sda_);
        addSymbol(scl_);
        addSymbol(key_);
        addSymbol(keyIn_);
        PowerUp(0);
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

    void PinChanged(char tag, bool high) {
        const std::uint64_t now = get_cycles().get();
        if (log_) {
            std::fprintf(log_, "p %llu %c %d %d\n", static_cast<unsigned long long>(now), tag,
                         high ? 1 : 0, tag == 'd' && drivingSda_ ? 1 : 0);
        }
        if (tag == 'd') {
            SdaEdge(high, now);
        } else if (tag == 'c') {
            SclEdge(high, now);
        }
    }

    // gpsim passes every reset of the processor on to the modules: power-up, watchdog, MCLR.
    void reset(RESET_TYPE type) override {
        if (log_) {
            std::fprintf(log_, "x %llu %d\n", static_cast<unsigned long long>(get_cycles().get()),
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
                    Log("u %llu\n", now);
                    PowerUp(now);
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

    void Log(const char* format, std::uint64_t cycle) {
        if (log_) {
            std::fprintf(log_, format, static_cast<unsigned long long>(cycle));
        }
    }

    // The registers' power-up state: the output drivers powered down, the crystal's load at
    // its default of 10 pF, everything else 0. SYS_INIT for the initialisation, then both
    // PLLs lock.
    void PowerUp(std::uint64_t now) {
        registers_.fill(0);
        for (unsigned r = 16; r <= 23; ++r) {
            registers_[r] = 0x80;
        }
        registers_[183] = 0xD2;
        initEnd_ = now + config_.InitCycles;
        lockA_ = lockB_ = initEnd_ + config_.LockCycles;
        sticky_ = kSysInit | kLolA | kLolB;
    }

    unsigned Status(std::uint64_t now) const {
        unsigned status = 0;
        if (now < initEnd_) {
            status |= kSysInit;
        }
        if (now < lockA_ || config_.Kind == Fault::NoLock) {
            status |= kLolA;
        }
        if (now < lockB_) {
            status |= kLolB;
        }
        return status;
    }

    unsigned ReadRegister(unsigned reg, std::uint64_t now) {
        if (reg == 0) {
            return Status(now);
        }
        if (reg == 1) {
            sticky_ |= Status(now);
            return (sticky_ & 0xF0) | (registers_[1] & 0x0F);
        }
        return registers_[reg];
    }

    // Register 1: a sticky bit is cleared by writing 0 to it, and set again at once while its
    // status bit is still set; writing 1 leaves it as it is. Register 177's reset bits clear
    // themselves and start the PLL's lock.
    void WriteRegister(unsigned reg, unsigned value, std::uint64_t now) {
        if (log_) {
            std::fprintf(log_, "w %llu %u %u\n", static_cast<unsigned long long>(now), reg, value);
        }
        if (reg == 0) {
            return;
        }
        if (reg == 1) {
            sticky_ = ((sticky_ & value) | Status(now)) & 0xF0;
            registers_[1] = value & 0x0F;
            return;
        }
        if (reg == 177) {
            if (value & kPllAReset) {
                lockA_ = std::max(now, initEnd_) + config_.LockCycles;
            }
            if (value & kPllBReset) {
                lockB_ = std::max(now, initEnd_) + config_.LockCycles;
            }
            sticky_ |= Status(now);
            value &= ~(kPllAReset | kPllBReset);
        }
        registers_[reg] = static_cast<std::uint8_t>(value);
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
            if (byte >> 1 != kAddress || config_.Kind == Fault::NoAnswer) {
                phase_ = Phase::Ignore;
                return;
            }
            reading_ = byte & 1;
            expectPointer_ = !reading_;
        } else if (expectPointer_) {
            pointer_ = byte;
            expectPointer_ = false;
        } else {
            WriteRegister(pointer_, byte, now);
            pointer_ = (pointer_ + 1) & 0xFF;
        }
        phase_ = Phase::AckOut;
        DriveSdaLow();
    }

    void StartTransmit(std::uint64_t now) {
        outByte_ = ReadRegister(pointer_, now);
        if (log_) {
            std::fprintf(log_, "r %llu %u %u\n", static_cast<unsigned long long>(now), pointer_,
                         outByte_);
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
        std::fprintf(log_, "s %llu %u %u\n", static_cast<unsigned long long>(now),
                     ReadRegister(0, now), ReadRegister(1, now));
        for (unsigned r = 0; r < registers_.size(); ++r) {
            std::fprintf(log_, "R %u %u\n", r, registers_[r]);
        }
        std::fprintf(log_, "e %llu\n", static_cast<unsigned long long>(now));
        std::fflush(log_);
    }

  private:
    Config config_;
    std::FILE* log_ = nullptr;
    bool ended_ = false;
    BoardPin* sda_;
    BoardPin* scl_;
    BoardPin* key_;
    BoardPin* keyIn_;
    std::multimap<std::uint64_t, Event> events_;
    std::array<std::uint8_t, 256> registers_{};
    unsigned sticky_ = 0;
    std::uint64_t initEnd_ = 0;
    std::uint64_t lockA_ = 0;
    std::uint64_t lockB_ = 0;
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
        board_->PinChanged(tag_, high);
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
