#include "gpsim_encoding.h"

#include "pic_words.h"

namespace gatecalc::pic::gpsim {

std::uint16_t Encode(const Instruction& i)
{
    using namespace words;
    const std::uint16_t f = i.file;
    const std::uint16_t d = i.toFile ? kF : kW;
    switch (i.op) {
    case Op::Addwf:
        return addwf(f, d);
    case Op::Andwf:
        return andwf(f, d);
    case Op::Clrf:
        return clrf(f);
    case Op::Clrw:
        return 0x0103; // as gpasm writes it: gpsim takes no other of clrw's encodings
    case Op::Comf:
        return comf(f, d);
    case Op::Decf:
        return decf(f, d);
    case Op::Decfsz:
        return decfsz(f, d);
    case Op::Incf:
        return incf(f, d);
    case Op::Incfsz:
        return incfsz(f, d);
    case Op::Iorwf:
        return iorwf(f, d);
    case Op::Movf:
        return movf(f, d);
    case Op::Movwf:
        return movwf(f);
    case Op::Nop:
        return nop();
    case Op::Rlf:
        return rlf(f, d);
    case Op::Rrf:
        return rrf(f, d);
    case Op::Subwf:
        return subwf(f, d);
    case Op::Swapf:
        return swapf(f, d);
    case Op::Xorwf:
        return xorwf(f, d);
    case Op::Bcf:
        return bcf(f, i.bit);
    case Op::Bsf:
        return bsf(f, i.bit);
    case Op::Btfsc:
        return btfsc(f, i.bit);
    case Op::Btfss:
        return btfss(f, i.bit);
    case Op::Addlw:
        return addlw(i.literal);
    case Op::Andlw:
        return andlw(i.literal);
    case Op::Call:
        return call(i.target);
    case Op::Clrwdt:
        return clrwdt();
    case Op::Goto:
        return goto_(i.target);
    case Op::Iorlw:
        return iorlw(i.literal);
    case Op::Movlw:
        return movlw(i.literal);
    case Op::Retfie:
        return retfie();
    case Op::Retlw:
        return retlw(i.literal);
    case Op::Return:
        return return_();
    case Op::Sleep:
        return sleep();
    case Op::Sublw:
        return sublw(i.literal);
    case Op::Xorlw:
        return xorlw(i.literal);
    case Op::Option:
        return option();
    case Op::Tris:
        return tris(f);
    case Op::Invalid:
        break;
    }
    return 0x3FFF; // no instruction: an erased word
}

} // namespace gatecalc::pic::gpsim
