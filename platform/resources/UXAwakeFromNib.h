#pragma once
// UXAwakeFromNib: a loaded object that is not a view but wants awakeFromNib (controllers of a
// layout). The layout loader sends it after all connections, with the views, in load order.

class UXAwakeFromNib {
public:
    virtual ~UXAwakeFromNib() = default;
    virtual void awakeFromNib() = 0;
};
